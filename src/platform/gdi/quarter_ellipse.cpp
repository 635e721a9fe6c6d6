/*
 * Runs an integer error-term walk over the top-left quarter of a cw x ch ellipse box and records
 * each outline point. Later it reduces those points to one left inset per row of the upper half.
 */
#include "platform/gdi/quarter_ellipse.h"

namespace wl::gdi {

QuarterEllipse::QuarterEllipse(std::int32_t cw, std::int32_t ch) : ch_(ch) {
  const std::int64_t a = cw - 1;
  const std::int64_t b = ch - 1;
  // The parity of b adjusts the starting vertical step and error term.
  const std::int64_t odd = b & 1;
  std::int64_t dx = 4 * (1 - a) * b * b;
  std::int64_t dy = 4 * (odd + 1) * a * a;
  std::int64_t err = dx + dy + odd * a * a;
  std::int32_t x = 0;
  std::int32_t y = static_cast<std::int32_t>(b / 2);
  points_.reserve(static_cast<std::size_t>(a + b));
  for (;;) {
    points_.push_back(Point{x, y});
    const std::int64_t e2 = 2 * err;
    // Both tests can pass in one iteration, giving a diagonal step; the points still stay
    // 8-connected.
    if (e2 <= dy) {
      --y;
      dy += 8 * a * a;
      err += dy;
    }
    if (e2 >= dx) {
      ++x;
      dx += 8 * b * b;
      err += dx;
    }
    // The walk stops once x passes half of a; the point reached there is kept only as final_.
    if (2 * std::int64_t{x} > a) break;
  }
  final_ = Point{x, y};
}

std::vector<std::int32_t> QuarterEllipse::RowInsets() const {
  const std::int32_t rows = (ch_ - 1) / 2 + 1;
  std::vector<std::int32_t> insets(static_cast<std::size_t>(rows), -1);
  auto visit = [&](Point p) {
    // Only the first point on a row is kept, and it has the smallest x because x never decreases.
    if (p.y >= 0 && p.y < rows && insets[static_cast<std::size_t>(p.y)] < 0) insets[static_cast<std::size_t>(p.y)] = p.x;
  };
  for (const Point& p : points_) visit(p);
  visit(final_);
  const std::int32_t tip = final_.x - 1;
  for (std::int32_t& inset : insets) {
    // Example: a final x of 3 fills unreached rows with 2, while a final x of 0 gives 0.
    if (inset < 0) inset = tip < 0 ? 0 : tip;
  }
  return insets;
}

}  // namespace wl::gdi
