// The paint routine: window region, font, and the looks of the current theme
// for the current state, then focus rectangle, icon and caption.
#include "controls/lumen_button/lumen_button.h"
#include "controls/lumen_button/rounding.h"
#include "controls/lumen_button/themes/step_coordinates.h"
#include "controls/lumen_button/themes/theme_steps.h"
#include "platform/gdi/gdi.h"

namespace wl::controls {

// Rebuilds the rounded window region only when width, height or corner differ from the last one
// applied, so repeated paints keep the same region; false when the size cannot be rounded to 32
// bits.
bool LumenButton::ApplyWindowRegion() {
  const gdi::DrawingSurface& surface = host_.Surface();
  const auto width = ToInt32(surface.SurfaceWidth());
  const auto height = ToInt32(surface.SurfaceHeight());
  if (!width || !height) return false;
  // The corner is RoundedValue less one: the default 5 gives 4, and the clamped minimum 1 gives 0.
  const RegionShape shape{*width, *height, RoundedValue_ - 1};
  if (appliedRegion_ == shape) return true;
  host_.SetWindowRegion(gdi::CreateRoundRectRgn(0, 0, shape.width, shape.height, shape.corner, shape.corner), true);
  appliedRegion_ = shape;
  return true;
}

void LumenButton::DrawButton() {
  // Keeps the corner computed below at zero or more.
  if (RoundedValue_ < 1) RoundedValue_ = 1;
  const bool regionSet = ApplyWindowRegion();

  gdi::DrawingSurface& surface = host_.Surface();
  // The font is set only when the surface size was usable for the region.
  if (regionSet && Font_ != nullptr) surface.SetFont(Font_);

  const themes::Theme* theme = themes::ThemeFor(Theme_);
  // An unknown theme draws no looks, icon or caption; only the dotted rectangle while hovered.
  if (theme == nullptr) {
    if (Hover_ != kFalse && FocusDottedRect_ != kFalse) DrawDottedFocusRect();
    return;
  }
  DrawThemeLooks(*theme);
}

void LumenButton::DrawThemeLooks(const themes::Theme& theme) {
  using themes::Look;
  gdi::DrawingSurface& surface = host_.Surface();
  if (stepCoordinates_ == nullptr) stepCoordinates_ = std::make_shared<themes::StepCoordinates>();
  themes::StepCoordinates& coordinates = *stepCoordinates_;

  if (Enabled_ == kFalse) {
    themes::DrawLook(theme, Look::Disabled, *this, coordinates);
    DrawIcon();
    surface.SetForeColor(CaptionDisableColor_);
    DrawCaption(Caption_, CaptionAlignment_);
    return;
  }

  const bool hover = Hover_ != kFalse;
  const bool focus = Focus_ != kFalse;
  const bool pressed = Pressed_ != kFalse;
  const bool dotted = FocusDottedRect_ != kFalse;

  // The base look comes first; hover outranks focus, and pressing replaces both.
  themes::DrawLook(theme, Look::Base, *this, coordinates);
  if (hover && !pressed) {
    themes::DrawLook(theme, Look::Hover, *this, coordinates);
  } else if (focus && !pressed) {
    themes::DrawLook(theme, Look::Focus, *this, coordinates);
    if (dotted) DrawDottedFocusRect();
  } else if (pressed) {
    themes::DrawLook(theme, Look::Pressed, *this, coordinates);
    // While pressed, the dotted rectangle shows only with focus.
    if (focus && dotted) DrawDottedFocusRect();
  }
  DrawIcon();
  surface.SetForeColor(ForeColor_);
  DrawCaption(Caption_, CaptionAlignment_);
}

}  // namespace wl::controls
