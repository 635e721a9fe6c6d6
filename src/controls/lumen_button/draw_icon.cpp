#include "controls/lumen_button/icon_image_cache.h"
#include "controls/lumen_button/lumen_button.h"
#include "controls/lumen_button/rounding.h"

namespace wl::controls {

namespace {
constexpr std::int32_t kIconLeft = 1;
constexpr std::int32_t kIconRight = 2;
constexpr std::int32_t kIconMargin = 5;
}  // namespace

// The image of IconSource at its own size, placed by IconAlignment, blended
// at TransparencyICO percent. Steps that fail are skipped.
void LumenButton::DrawIcon() {
  if (Icon_ != kTrue) return;
  if (iconImages_ == nullptr) iconImages_ = std::make_shared<IconImageCache>();
  imaging::cBitmap32& image = iconImages_->ImageFor(IconSource_);

  gdi::DrawingSurface& surface = host_.Surface();
  const double sw = surface.SurfaceWidth();
  const double sh = surface.SurfaceHeight();
  // The fitted size doubles as the position when the alignment is neither side.
  std::int32_t x = 0;
  std::int32_t y = 0;
  if (const auto box = ToInt32(sw)) image.ScaleImage(*box, *box, x, y, imaging::ScaleModeShrinkOnly);
  const double w = image.Width();
  const double h = image.Height();
  if (IconAlignment_ == kIconLeft) {
    x = kIconMargin;
    if (const auto top = ToInt32(sh / 2 - h / 2)) y = *top;
  } else if (IconAlignment_ == kIconRight) {
    if (const auto left = ToInt32(sw - w - kIconMargin)) x = *left;
    if (const auto top = ToInt32(sh / 2 - h / 2)) y = *top;
  }
  std::int32_t dX = 0;
  image.Render(&surface.SurfaceDC(), x, y, dX, 0, TransparencyICO_);
}

}  // namespace wl::controls
