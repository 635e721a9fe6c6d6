// The caption at one of nine positions with its effect, and the dotted focus
// rectangle two pixels inside the border.
#include <optional>

#include "controls/lumen_button/caption_layout.h"
#include "controls/lumen_button/lumen_button.h"
#include "controls/lumen_button/rounding.h"

namespace wl::controls {
namespace {

constexpr Colour kEffectGrey = gdi::MakeColour(0x80, 0x80, 0x80);
constexpr Colour kFocusDot = gdi::MakeColour(0, 0, 0);

// Numbered as the stored CaptionEffect values; any other value reaches the default case of
// DrawCaption and draws no caption at all.
enum class Effect : std::int32_t { None = 1, Embossed = 2, Engraved = 3, Outline = 4, Shadow = 5 };

// Sets the current position before each print, so every layer of an effect starts from its own
// point.
void PrintAt(gdi::DrawingSurface& surface, const std::string& text, double x, double y) {
  surface.SetCurrentX(x);
  surface.SetCurrentY(y);
  surface.Print(text);
}

}  // namespace

bool LumenButton::DrawCaption(const std::string& text, std::int32_t alignment) {
  gdi::DrawingSurface& surface = host_.Surface();

  // Alignments outside 1 to 9 keep the default place (0, 0).
  CaptionPlace at;
  if (alignment >= 1 && alignment <= 9) {
    const auto oX = ToByte(CaptionOffsetX_);
    const auto oY = ToByte(CaptionOffsetY_);
    // Offsets that ToByte cannot convert stop the drawing with false.
    if (!oX || !oY) return false;
    // Text width and height are measured only when the alignment's column or row needs them;
    // otherwise 0 is passed.
    const double tw = AlignmentUsesTextWidth(alignment) ? surface.TextWidth(text) : 0;
    const double th = AlignmentUsesTextHeight(alignment) ? surface.TextHeight(text) : 0;
    const auto place =
        CaptionPosition(alignment, surface.SurfaceWidth(), surface.SurfaceHeight(), tw, th, *oX, *oY);
    if (!place) return false;
    at = *place;
  }
  const double x = at.x;
  const double y = at.y;

  // A disabled caption is printed once, without an effect, in whatever fore colour the caller set
  // before.
  if (Enabled_ == kFalse) {
    PrintAt(surface, text, x, y);
    return true;
  }

  // Each effect prints its layers in the effect colour (and grey), then restores ForeColor for the
  // caption printed at (x, y) after the switch.
  switch (static_cast<Effect>(CaptionEffect_)) {
    case Effect::None: break;
    case Effect::Embossed:
      surface.SetForeColor(CaptionEffectColor_);
      PrintAt(surface, text, x - 1, y - 1);
      surface.SetForeColor(kEffectGrey);
      PrintAt(surface, text, x + 1, y + 1);
      surface.SetForeColor(ForeColor_);
      break;
    case Effect::Engraved:
      surface.SetForeColor(CaptionEffectColor_);
      PrintAt(surface, text, x + 1, y + 1);
      surface.SetForeColor(kEffectGrey);
      PrintAt(surface, text, x - 1, y);  // moved left only
      surface.SetForeColor(ForeColor_);
      break;
    case Effect::Outline:
      surface.SetForeColor(CaptionEffectColor_);
      PrintAt(surface, text, x + 1, y);
      PrintAt(surface, text, x - 1, y);
      PrintAt(surface, text, x, y - 1);
      PrintAt(surface, text, x, y + 1);
      surface.SetForeColor(ForeColor_);
      break;
    case Effect::Shadow: {
      surface.SetForeColor(CaptionEffectColor_);
      const auto sX = ToByte(ShadowOffsetX_);
      const auto sY = ToByte(ShadowOffsetY_);
      if (!sX || !sY) return false;
      PrintAt(surface, text, x + *sX, y + *sY);
      surface.SetForeColor(ForeColor_);
      break;
    }
    default: return true;  // no caption for an unknown effect
  }
  PrintAt(surface, text, x, y);
  return true;
}

void LumenButton::DrawDottedFocusRect() {
  gdi::DrawingSurface& surface = host_.Surface();
  const double sw = surface.SurfaceWidth();
  const double sh = surface.SurfaceHeight();
  // Dots fall on every second pixel: rows at y 2 and sh-4 from x 3 to sw-5, columns at x 2 and
  // sw-4 from y 4 to sh-4. On a 20 by 10 surface the top row gets x = 3, 5, ..., 15.
  const auto horizontalEnd = ToInt32(sw - 5);
  const auto verticalEnd = ToInt32(sh - 4);

  auto dotsAlongX = [&](double y) {
    // When the end cannot be rounded to 32 bits, that side is skipped.
    if (!horizontalEnd) return;
    for (std::int64_t x = 3; x <= *horizontalEnd; x += 2) surface.PSet(static_cast<double>(x), y, kFocusDot);
  };
  auto dotsAlongY = [&](double x) {
    if (!verticalEnd) return;
    for (std::int64_t y = 4; y <= *verticalEnd; y += 2) surface.PSet(x, static_cast<double>(y), kFocusDot);
  };
  dotsAlongX(2);       // top
  dotsAlongY(2);       // left
  dotsAlongX(sh - 4);  // bottom
  dotsAlongY(sw - 4);  // right
}

}  // namespace wl::controls
