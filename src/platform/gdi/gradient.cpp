// GradientFill in the two rectangle modes.
#include <algorithm>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/raster.h"

namespace wl::gdi {

namespace {

// One 16-bit channel along the axis: floor((a (len - pos) + b pos) / len),
// stepped exactly (quotient and remainder) instead of dividing per pixel.
class ChannelStepper {
 public:
  ChannelStepper(std::uint16_t a, std::uint16_t b, std::int64_t len, std::int64_t pos) : len_(len) {
    const std::int64_t delta = std::int64_t{b} - a;
    stepQ_ = FloorDiv(delta, len);
    stepR_ = delta - stepQ_ * len;
    const std::int64_t numerator = std::int64_t{a} * len + delta * pos;  // never negative
    q_ = numerator / len;
    r_ = numerator - q_ * len;
  }
  std::uint32_t High() const { return static_cast<std::uint32_t>(q_ >> 8) & 0xFFu; }
  void Next() {
    q_ += stepQ_;
    r_ += stepR_;
    if (r_ >= len_) {
      r_ -= len_;
      ++q_;
    }
  }

 private:
  static std::int64_t FloorDiv(std::int64_t n, std::int64_t d) { return n / d - ((n % d != 0) && (n < 0)); }
  std::int64_t len_;
  std::int64_t stepQ_, stepR_, q_, r_;
};

// The pixel words of the ramp from vertex a (pos 0) towards b (pos len),
// starting at pos: each channel's high byte, alpha included.
class Ramp {
 public:
  Ramp(const TriVertex& a, const TriVertex& b, std::int64_t len, std::int64_t pos)
      : alpha_(a.Alpha, b.Alpha, len, pos),
        red_(a.Red, b.Red, len, pos),
        green_(a.Green, b.Green, len, pos),
        blue_(a.Blue, b.Blue, len, pos) {}
  std::uint32_t Word() const { return (alpha_.High() << 24) | (red_.High() << 16) | (green_.High() << 8) | blue_.High(); }
  void Next() {
    alpha_.Next();
    red_.Next();
    green_.Next();
    blue_.Next();
  }

 private:
  ChannelStepper alpha_, red_, green_, blue_;
};

void FillRect(Bitmap& target, const TriVertex& v0, const TriVertex& v1, GradientMode mode) {
  const std::int64_t left = std::min(v0.x, v1.x);
  const std::int64_t right = std::max(v0.x, v1.x);
  const std::int64_t top = std::min(v0.y, v1.y);
  const std::int64_t bottom = std::max(v0.y, v1.y);
  if (left == right || top == bottom) return;
  const std::int64_t x0 = std::max<std::int64_t>(left, 0);
  const std::int64_t x1 = std::min<std::int64_t>(right, target.Width());
  const std::int64_t y0 = std::max<std::int64_t>(top, 0);
  const std::int64_t y1 = std::min<std::int64_t>(bottom, target.Height());
  if (x0 >= x1 || y0 >= y1) return;
  const std::size_t count = static_cast<std::size_t>(x1 - x0);

  if (mode == GradientMode::RectH) {
    const bool firstIsLeft = v0.x <= v1.x;
    Ramp ramp(firstIsLeft ? v0 : v1, firstIsLeft ? v1 : v0, right - left, x0 - left);
    std::vector<std::uint8_t> row(count * 4);
    for (std::size_t i = 0; i < count; ++i, ramp.Next()) raster::StoreWord(row.data() + i * 4, ramp.Word());
    for (std::int64_t y = y0; y < y1; ++y) {
      std::copy(row.begin(), row.end(), target.Row(static_cast<std::int32_t>(y)).data() + x0 * 4);
    }
  } else {
    const bool firstIsTop = v0.y <= v1.y;
    Ramp ramp(firstIsTop ? v0 : v1, firstIsTop ? v1 : v0, bottom - top, y0 - top);
    for (std::int64_t y = y0; y < y1; ++y, ramp.Next()) {
      raster::FillWords(target.Row(static_cast<std::int32_t>(y)).data() + x0 * 4, count, ramp.Word());
    }
  }
}

}  // namespace

bool GradientFill(DeviceContext* dc, std::span<const TriVertex> vertices, std::span<const GradientRectIndex> rects,
                  GradientMode mode) {
  if (dc == nullptr || (mode != GradientMode::RectH && mode != GradientMode::RectV)) return false;
  for (const GradientRectIndex& r : rects) {
    if (r.UpperLeft >= vertices.size() || r.LowerRight >= vertices.size()) return false;
  }
  Bitmap* target = dc->Target();
  if (target == nullptr) return true;
  for (const GradientRectIndex& r : rects) FillRect(*target, vertices[r.UpperLeft], vertices[r.LowerRight], mode);
  return true;
}

}  // namespace wl::gdi
