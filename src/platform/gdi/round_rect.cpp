// RoundRect: the outline of a rounded rectangle with a one-pixel pen and no fill.
#include <algorithm>
#include <cstdlib>

#include "platform/gdi/colour_ref.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/quarter_ellipse.h"
#include "platform/gdi/raster.h"

namespace wl::gdi {

namespace {

// Coordinates are 64-bit, so the edge arithmetic on int32 inputs, such as right - 1, is done
// without int32 overflow.
struct Box {
  std::int64_t left, top, right, bottom;  // right and bottom exclusive
  std::int64_t Width() const { return right - left; }
  std::int64_t Height() const { return bottom - top; }
};

Box Normalised(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
  return Box{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

// The first and last rows are drawn as spans, then the first and last columns pixel by pixel. The
// column loop covers only the target's rows. When a box is one row high, both spans fall on the
// same row.
void DrawFrame(Bitmap& target, const Box& box, std::uint32_t word) {
  raster::FillSpan(target, box.top, box.left, box.right, word);
  raster::FillSpan(target, box.bottom - 1, box.left, box.right, word);
  const std::int64_t y0 = std::max<std::int64_t>(box.top, 0);
  const std::int64_t y1 = std::min<std::int64_t>(box.bottom, target.Height());
  for (std::int64_t y = y0; y < y1; ++y) {
    raster::PutPixel(target, box.left, y, word);
    raster::PutPixel(target, box.right - 1, y, word);
  }
}

void DrawRoundedOutline(Bitmap& target, const Box& box, std::int32_t cw, std::int32_t ch, std::uint32_t word) {
  const QuarterEllipse walk(cw, ch);
  const std::vector<Point>& points = walk.Points();
  for (const Point& p : points) {
    raster::PutPixel(target, box.left + p.x, box.top + p.y, word);
    raster::PutPixel(target, box.right - 1 - p.x, box.top + p.y, word);
    raster::PutPixel(target, box.left + p.x, box.bottom - 1 - p.y, word);
    raster::PutPixel(target, box.right - 1 - p.x, box.bottom - 1 - p.y, word);
  }
  const Point first = points.front();
  const Point last = points.back();
  raster::FillSpan(target, box.top + last.y, box.left + last.x, box.right - last.x, word);
  raster::FillSpan(target, box.bottom - 1 - last.y, box.left + last.x, box.right - last.x, word);
  const std::int64_t y0 = std::max<std::int64_t>(box.top + first.y, 0);
  const std::int64_t y1 = std::min<std::int64_t>(box.bottom - first.y, target.Height());
  for (std::int64_t y = y0; y < y1; ++y) {
    raster::PutPixel(target, box.left + first.x, y, word);
    raster::PutPixel(target, box.right - 1 - first.x, y, word);
  }
}

}  // namespace

bool RoundRect(DeviceContext* dc, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
               std::int32_t ellipseWidth, std::int32_t ellipseHeight) {
  if (dc == nullptr) return false;
  const Box box = Normalised(left, top, right, bottom);
  const std::int64_t width = box.Width();
  const std::int64_t height = box.Height();
  // Degenerate boxes succeed without drawing. A 1 x 1 box draws nothing, while a 1 x 5 box still
  // draws a frame.
  if (width == 0 || height == 0 || (width == 1 && height == 1)) return true;
  // Here the ellipse is capped at the full width, not width - 1. A box 10 wide with ellipseWidth
  // -30 gives cw 10.
  const std::int64_t cw = std::min<std::int64_t>(std::llabs(ellipseWidth), width);
  const std::int64_t ch = std::min<std::int64_t>(std::llabs(ellipseHeight), height);
  if (cw > QuarterEllipse::kMaxSide || ch > QuarterEllipse::kMaxSide) return false;

  Bitmap* target = dc->Target();
  if (target == nullptr) return true;
  // A box wholly off the target counts as drawn.
  if (box.right <= 0 || box.bottom <= 0 || box.left >= target->Width() || box.top >= target->Height()) return true;
  const std::uint32_t word = PixelFromColour(ResolveColourRef(dc->PenColour()));
  // A corner ellipse of 2 pixels or less gives a square frame.
  if (cw <= 2 || ch <= 2) {
    DrawFrame(*target, box, word);
  } else {
    DrawRoundedOutline(*target, box, static_cast<std::int32_t>(cw), static_cast<std::int32_t>(ch), word);
  }
  return true;
}

}  // namespace wl::gdi
