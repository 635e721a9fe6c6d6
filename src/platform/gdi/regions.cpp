// Region creation and combination calls.
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "platform/gdi/gdi.h"
#include "platform/gdi/quarter_ellipse.h"

namespace wl::gdi {

namespace {

bool FitsInt32(std::int64_t v) {
  return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

std::int32_t Narrow(std::int64_t v) { return static_cast<std::int32_t>(v); }

// Corners are put in order first. A corner outside int32 gives nullptr, and a zero width or height
// gives an empty Region rather than null.
std::unique_ptr<Region> RectRegion(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
  const std::int64_t x0 = std::min(left, right);
  const std::int64_t x1 = std::max(left, right);
  const std::int64_t y0 = std::min(top, bottom);
  const std::int64_t y1 = std::max(top, bottom);
  if (!FitsInt32(x0) || !FitsInt32(x1) || !FitsInt32(y0) || !FitsInt32(y1)) return nullptr;
  if (x0 == x1 || y0 == y1) return std::make_unique<Region>();
  return std::make_unique<Region>(Rect{Narrow(x0), Narrow(y0), Narrow(x1), Narrow(y1)});
}

}  // namespace

std::unique_ptr<Region> CreateRectRgn(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
  return RectRegion(left, top, right, bottom);
}

std::unique_ptr<Region> CreateRoundRectRgn(std::int32_t left, std::int32_t top, std::int32_t right,
                                           std::int32_t bottom, std::int32_t ellipseWidth,
                                           std::int32_t ellipseHeight) {
  const std::int64_t l = std::min(left, right);
  const std::int64_t t = std::min(top, bottom);
  // The last column and row are never covered.
  const std::int64_t r = std::int64_t{std::max(left, right)} - 1;
  const std::int64_t b = std::int64_t{std::max(top, bottom)} - 1;
  // The corner ellipse is capped at the inclusive extent. For left 0 and right 10, r - l is 9, so
  // an ellipseWidth of -20 gives cw 9.
  const std::int64_t cw = std::min<std::int64_t>(std::llabs(ellipseWidth), r - l);
  const std::int64_t ch = std::min<std::int64_t>(std::llabs(ellipseHeight), b - t);
  // Under two pixels of ellipse there is no curve, so the plain rectangle [l, r) x [t, b) is
  // returned.
  if (cw < 2 || ch < 2) return RectRegion(l, t, r, b);
  if (cw > QuarterEllipse::kMaxSide || ch > QuarterEllipse::kMaxSide) return nullptr;

  const QuarterEllipse walk(static_cast<std::int32_t>(cw), static_cast<std::int32_t>(ch));
  const std::vector<std::int32_t> insets = walk.RowInsets();
  auto cornerRow = [&](std::int64_t y, std::int64_t j) {
    const std::int64_t inset = insets[static_cast<std::size_t>(j)];
    return Region::Band{Narrow(y), Narrow(y + 1), {Region::Run{Narrow(l + inset), Narrow(r - inset)}}};
  };
  std::vector<Region::Band> bands;
  // Curved rows are split ch / 2 above and (ch - 1) / 2 below, which together make ch - 1. Since
  // ch is at most b - t, the full-width middle band keeps at least one row. ch 5 gives two rows on
  // each side; ch 4 gives two above and one below.
  const std::int64_t topRows = ch / 2;
  const std::int64_t bottomRows = (ch - 1) / 2;
  for (std::int64_t j = 0; j < topRows; ++j) bands.push_back(cornerRow(t + j, j));
  bands.push_back(Region::Band{Narrow(t + topRows), Narrow(b - bottomRows), {Region::Run{Narrow(l), Narrow(r)}}});
  // j counts up from the last row, so row b - 1 takes insets[0] just as row t does, and bands stay
  // in ascending y.
  for (std::int64_t j = bottomRows - 1; j >= 0; --j) bands.push_back(cornerRow(b - 1 - j, j));
  auto region = std::make_unique<Region>(std::move(bands));
  region->ReportAsComplex();
  return region;
}

// Copy needs only a, and the other modes also need b. A null dest or a, a null b where it is
// needed, or an unlisted mode gives Error without touching dest.
RegionKind CombineRgn(Region* dest, const Region* a, const Region* b, RegionCombine mode) {
  if (dest == nullptr || a == nullptr) return RegionKind::Error;
  switch (mode) {
    case RegionCombine::Copy:
      dest->CopyFrom(*a);
      return dest->Kind();
    case RegionCombine::And:
    case RegionCombine::Or:
    case RegionCombine::Xor:
    case RegionCombine::Diff:
      if (b == nullptr) return RegionKind::Error;
      return dest->Combine(*a, *b, mode);
  }
  return RegionKind::Error;
}

bool PtInRegion(const Region* region, std::int32_t x, std::int32_t y) {
  return region != nullptr && region->Contains(x, y);
}

}  // namespace wl::gdi
