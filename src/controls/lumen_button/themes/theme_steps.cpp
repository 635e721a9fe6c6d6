/*
 * Draws one look of a theme. It finds the table and colour column that name the look, gets that
 * table's step coordinates for the current surface size from a StepCoordinates cache, and runs
 * each step through StepRunner. StepRunner maps each step kind onto a surface or button drawing
 * call. ThemeFor maps theme numbers to the nine themes.
 */
#include "controls/lumen_button/themes/theme_steps.h"

#include "controls/lumen_button/themes/step_coordinates.h"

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

// Tables are searched in theme order and columns in table order, so a look named twice resolves to
// the first match. An empty Located (null table) means no table has the look.
Located Locate(const Theme& theme, Look look) {
  for (const LookTable& table : theme.tables) {
    for (std::size_t column = 0; column < table.columnCount; ++column) {
      if (table.columns[column] == look) return {&table, column};
    }
  }
  return {};
}

class StepRunner {
 public:
  // The surface size is read once here; DrawLook uses the same width and height both as the cache
  // key and for the drawing.
  explicit StepRunner(LumenButton& button)
      : button_(button),
        surface_(button.Host().Surface()),
        sw_(surface_.SurfaceWidth()),
        sh_(surface_.SurfaceHeight()) {}

  double Width() const { return sw_; }
  double Height() const { return sh_; }

  // Line and pixel coordinates are passed as computed; the other steps take
  // their coordinates rounded, and are skipped when one does not fit.
  void Run(const Step& step, const StepPlace& place, const Paint& paint) {
    const auto& at = place.at;
    switch (step.kind) {
      // The mode passed to FillGradientRect picks the gradient direction: 1 for BandV, 0 for
      // BandH.
      case StepKind::BandV: Band(place, paint, 1); break;
      case StepKind::BandH: Band(place, paint, 0); break;
      case StepKind::Panel: Panel(place, paint); break;
      case StepKind::Outline:
        // The foreground colour is set before drawing, so a following OutlineSamePen draws with
        // it; OutlineSamePen leaves it as it stands.
        surface_.SetForeColor(ToColour(paint[0]));
        Outline(place);
        break;
      case StepKind::OutlineSamePen: Outline(place); break;
      // Lines and pixels take the unrounded doubles, so they still draw when the whole values are
      // nullopt.
      case StepKind::Line: surface_.Line(at[0], at[1], at[2], at[3], ToColour(paint[0])); break;
      case StepKind::Pixel: surface_.PSet(at[0], at[1], ToColour(paint[0])); break;
      case StepKind::Ground: surface_.SetBackColor(ToColour(paint[0])); break;
    }
  }

 private:
  void Band(const StepPlace& place, const Paint& paint, std::int32_t mode) {
    // A step whose rounded coordinates did not fit 32 bits draws nothing.
    if (!place.whole) return;
    const auto [left, top, right, bottom] = *place.whole;
    button_.SetGradientRect(left, top, right, bottom);
    button_.FillGradientRect(surface_.SurfaceDC(), mode, ToColour(paint[0]), ToColour(paint[1]));
  }

  void Panel(const StepPlace& place, const Paint& paint) {
    if (!place.whole) return;
    // Read in the table's Panel order: x, y, width, height.
    const auto [x, y, width, height] = *place.whole;
    button_.DrawGradientFourColour(surface_.SurfaceDC(), x, y, width, height, ToColour(paint[0]),
                                   ToColour(paint[1]), ToColour(paint[2]), ToColour(paint[3]));
  }

  void Outline(const StepPlace& place) {
    if (!place.whole) return;
    const auto [left, top, right, bottom] = *place.whole;
    // The corner's width and height both come from the button's RoundedValue.
    const std::int32_t corner = button_.RoundedValue();
    gdi::RoundRect(&surface_.SurfaceDC(), left, top, right, bottom, corner, corner);
  }

  LumenButton& button_;
  gdi::DrawingSurface& surface_;
  double sw_;
  double sh_;
};

}  // namespace

// Any number outside 1 to 9, including 0 and negatives, gives nullptr.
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

void DrawLook(const Theme& theme, Look look, LumenButton& button, StepCoordinates& coordinates) {
  const Located located = Locate(theme, look);
  // When no table names the look, nothing is drawn and the cache is not touched.
  if (located.table == nullptr) return;
  StepRunner runner(button);
  const std::span<const Step> steps = located.table->steps;
  const std::span<const StepPlace> places = coordinates.For(*located.table, runner.Width(), runner.Height());
  // places holds one entry per step in the same order, so index i pairs each step with its place;
  // located.column picks that look's colours from every row.
  for (std::size_t i = 0; i < steps.size(); ++i) runner.Run(steps[i], places[i], steps[i].paint[located.column]);
}

}  // namespace wl::controls::themes
