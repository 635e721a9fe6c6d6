#include "controls/lumen_button/themes/theme_steps.h"

#include <array>
#include <optional>

#include "controls/lumen_button/lumen_button.h"
#include "controls/lumen_button/rounding.h"
#include "platform/gdi/gdi.h"

namespace wl::controls::themes {
namespace {

struct Located {
  const LookTable* table = nullptr;
  std::size_t column = 0;
};

Located Locate(const Theme& theme, Look look) {
  for (const LookTable& table : theme.tables) {
    for (std::size_t column = 0; column < table.columnCount; ++column) {
      if (table.columns[column] == look) return {&table, column};
    }
  }
  return {};
}

// The four arguments of a step that takes integers, each rounded on its own.
std::optional<std::array<std::int32_t, 4>> IntegerArguments(const Step& step, double sw, double sh) {
  std::array<std::int32_t, 4> values{};
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto value = ToInt32(step.at[i].Evaluate(sw, sh));
    if (!value) return std::nullopt;
    values[i] = *value;
  }
  return values;
}

class StepRunner {
 public:
  explicit StepRunner(LumenButton& button)
      : button_(button),
        surface_(button.Host().Surface()),
        sw_(surface_.SurfaceWidth()),
        sh_(surface_.SurfaceHeight()) {}

  void Run(const Step& step, const Paint& paint) {
    switch (step.kind) {
      case StepKind::BandV: Band(step, paint, 1); break;
      case StepKind::BandH: Band(step, paint, 0); break;
      case StepKind::Panel: Panel(step, paint); break;
      case StepKind::Outline:
        surface_.SetForeColor(ToColour(paint[0]));
        Outline(step);
        break;
      case StepKind::OutlineSamePen: Outline(step); break;
      case StepKind::Line:
        surface_.Line(At(step, 0), At(step, 1), At(step, 2), At(step, 3), ToColour(paint[0]));
        break;
      case StepKind::Pixel: surface_.PSet(At(step, 0), At(step, 1), ToColour(paint[0])); break;
      case StepKind::Ground: surface_.SetBackColor(ToColour(paint[0])); break;
    }
  }

 private:
  // Line and pixel coordinates are passed as computed.
  double At(const Step& step, std::size_t i) const { return step.at[i].Evaluate(sw_, sh_); }

  void Band(const Step& step, const Paint& paint, std::int32_t mode) {
    const auto ltrb = IntegerArguments(step, sw_, sh_);
    if (!ltrb) return;
    const auto [left, top, right, bottom] = *ltrb;
    button_.SetGradientRect(left, top, right, bottom);
    button_.FillGradientRect(surface_.SurfaceDC(), mode, ToColour(paint[0]), ToColour(paint[1]));
  }

  void Panel(const Step& step, const Paint& paint) {
    const auto xywh = IntegerArguments(step, sw_, sh_);
    if (!xywh) return;
    const auto [x, y, width, height] = *xywh;
    button_.DrawGradientFourColour(surface_.SurfaceDC(), x, y, width, height, ToColour(paint[0]),
                                   ToColour(paint[1]), ToColour(paint[2]), ToColour(paint[3]));
  }

  void Outline(const Step& step) {
    const auto ltrb = IntegerArguments(step, sw_, sh_);
    if (!ltrb) return;
    const auto [left, top, right, bottom] = *ltrb;
    const std::int32_t corner = button_.RoundedValue();
    gdi::RoundRect(&surface_.SurfaceDC(), left, top, right, bottom, corner, corner);
  }

  LumenButton& button_;
  gdi::DrawingSurface& surface_;
  double sw_;
  double sh_;
};

}  // namespace

const Theme* ThemeFor(std::int32_t number) {
  switch (number) {
    case 1: return &SteelTheme();
    case 2: return &OnyxTheme();
    case 3: return &SkyTheme();
    case 4: return &AmberTheme();
    case 5: return &SilverTheme();
    case 6: return &PearlTheme();
    case 7: return &CreamTheme();
    case 8: return &OliveTheme();
    case 9: return &LavenderTheme();
    default: return nullptr;
  }
}

void DrawLook(const Theme& theme, Look look, LumenButton& button) {
  const Located located = Locate(theme, look);
  if (located.table == nullptr) return;
  StepRunner runner(button);
  for (const Step& step : located.table->steps) runner.Run(step, step.paint[located.column]);
}

}  // namespace wl::controls::themes
