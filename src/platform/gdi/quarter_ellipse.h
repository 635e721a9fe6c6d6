#pragma once
#include <cstdint>
#include <vector>

#include "platform/gdi/geometry.h"

namespace wl::gdi {

// The integer walk over the top-left quarter of a cw x ch pixel ellipse box
// that both rounded-rectangle primitives share. It starts in the middle of
// the left side and moves up and right until it passes the centre column.
// Coordinates count from the box's top-left pixel.
class QuarterEllipse {
 public:
  // Largest box side the walk accepts; callers refuse larger corners.
  static constexpr std::int64_t kMaxSide = 1 << 15;

  // cw and ch in [2, kMaxSide].
  QuarterEllipse(std::int32_t cw, std::int32_t ch);

  // The outline points, 8-connected, from (0, (ch - 1) / 2) upwards.
  const std::vector<Point>& Points() const { return points_; }
  // Where the walk stopped: not on the outline, but it opens the region's
  // rows that it reaches.
  Point Final() const { return final_; }
  // Left inset of each row 0 .. (ch - 1) / 2 of the box: the x of the first
  // point (the final one included) on that row. Rows the walk never reached
  // continue the tip straight up from the last drawn point.
  std::vector<std::int32_t> RowInsets() const;

 private:
  std::vector<Point> points_;
  Point final_{};
  std::int32_t ch_;
};

}  // namespace wl::gdi
