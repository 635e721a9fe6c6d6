// Pixels and one-pixel solid pen lines.
#include <algorithm>
#include <cstdlib>

#include "platform/gdi/colour_ref.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/wide_int.h"

namespace wl::gdi {

namespace {

// Walks the major coordinate m over [m0, m1) (clipped to [0, limit)) and
// calls put(m, n) with the minor coordinate: the exact line value rounded to
// the nearest integer, exact halves to the smaller one. The line runs from
// (ma, na) with major extent dm > 0 and minor extent dn (|dn| <= dm).
template <class Put>
void WalkLine(std::int64_t ma, std::int64_t na, std::int64_t dm, std::int64_t dn, std::int64_t m0, std::int64_t m1,
              std::int64_t limit, Put put) {
  m0 = std::max<std::int64_t>(m0, 0);
  m1 = std::min<std::int64_t>(m1, limit);
  if (m0 >= m1) return;
  // minor = na + ceil(numerator / denominator), numerator = 2 dn (m - ma) - dm.
  const std::int64_t denominator = 2 * dm;
  const Int128 numerator = Int128{2} * dn * (m0 - ma) - dm;
  const Int128 q = CeilDiv(numerator, denominator);
  std::int64_t n = na + static_cast<std::int64_t>(q);
  std::int64_t rest = static_cast<std::int64_t>(numerator - q * denominator);  // in (-denominator, 0]
  const std::int64_t step = 2 * dn;
  for (std::int64_t m = m0; m < m1; ++m) {
    put(m, n);
    rest += step;
    if (rest > 0) {
      ++n;
      rest -= denominator;
    } else if (rest <= -denominator) {
      --n;
      rest += denominator;
    }
  }
}

void DrawLine(Bitmap& target, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
              std::uint32_t word) {
  const std::int64_t dx = x2 - x1;
  const std::int64_t dy = y2 - y1;
  if (dx == 0 && dy == 0) return;
  // Level and upright lines are spans: the same pixels as the walk below
  // gives them, without stepping the minor coordinate pixel by pixel.
  if (dy == 0) {
    raster::FillSpan(target, y1, dx > 0 ? x1 : x2 + 1, dx > 0 ? x2 : x1 + 1, word);
    return;
  }
  if (dx == 0) {
    raster::FillColumn(target, x1, dy > 0 ? y1 : y2 + 1, dy > 0 ? y2 : y1 + 1, word);
    return;
  }
  const std::int64_t width = target.Width();
  const std::int64_t height = target.Height();
  if (std::llabs(dx) >= std::llabs(dy)) {
    // The start point is drawn, the end point not: [x1, x2) or (x2, x1].
    const std::int64_t m0 = dx > 0 ? x1 : x2 + 1;
    const std::int64_t m1 = dx > 0 ? x2 : x1 + 1;
    const bool forward = dx > 0;
    WalkLine(forward ? x1 : x2, forward ? y1 : y2, std::llabs(dx), forward ? dy : -dy, m0, m1, width,
             [&](std::int64_t x, std::int64_t y) {
               if (y >= 0 && y < height) raster::PutPixel(target, x, y, word);
             });
  } else {
    const std::int64_t m0 = dy > 0 ? y1 : y2 + 1;
    const std::int64_t m1 = dy > 0 ? y2 : y1 + 1;
    const bool forward = dy > 0;
    WalkLine(forward ? y1 : y2, forward ? x1 : x2, std::llabs(dy), forward ? dx : -dx, m0, m1, height,
             [&](std::int64_t y, std::int64_t x) {
               if (x >= 0 && x < width) raster::PutPixel(target, x, y, word);
             });
  }
}

bool Inside(const Bitmap& target, std::int32_t x, std::int32_t y) {
  return x >= 0 && y >= 0 && x < target.Width() && y < target.Height();
}

}  // namespace

Colour SetPixel(DeviceContext* dc, std::int32_t x, std::int32_t y, Colour colour) {
  if (dc == nullptr) return kInvalidColour;
  Bitmap* target = dc->Target();
  if (target == nullptr || !Inside(*target, x, y)) return kInvalidColour;
  const Colour resolved = ResolveColourRef(colour);
  target->SetPixelWord(x, y, PixelFromColour(resolved));
  return resolved;
}

Colour GetPixel(const DeviceContext* dc, std::int32_t x, std::int32_t y) {
  if (dc == nullptr) return kInvalidColour;
  const Bitmap* target = dc->Target();
  if (target == nullptr || !Inside(*target, x, y)) return kInvalidColour;
  return ColourFromPixel(target->Pixel(x, y));
}

Colour SetDCPenColor(DeviceContext* dc, Colour colour) {
  if (dc == nullptr) return kInvalidColour;
  const Colour previous = dc->PenColour();
  dc->SetPenColour(colour);
  return previous;
}

bool MoveToEx(DeviceContext* dc, std::int32_t x, std::int32_t y, Point* previous) {
  if (dc == nullptr) return false;
  if (previous != nullptr) *previous = dc->CurrentPosition();
  dc->SetCurrentPosition(Point{x, y});
  return true;
}

bool LineTo(DeviceContext* dc, std::int32_t x, std::int32_t y) {
  if (dc == nullptr) return false;
  const Point from = dc->CurrentPosition();
  if (Bitmap* target = dc->Target()) {
    DrawLine(*target, from.x, from.y, x, y, PixelFromColour(ResolveColourRef(dc->PenColour())));
  }
  dc->SetCurrentPosition(Point{x, y});
  return true;
}

}  // namespace wl::gdi
