#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace wl::controls {

// Rounds to the nearest integer, halves to the even neighbour (12.5 -> 12,
// 13.5 -> 14), whatever the floating-point environment. Inline arithmetic
// only: the gradients round every channel of every pixel.
inline double RoundHalfEven(double v) {
  if (!(std::fabs(v) < 4503599627370496.0)) return v;  // 2^52 and beyond: whole already (or not a number)
  const auto whole = static_cast<std::int64_t>(v);     // towards zero
  const double fraction = v - static_cast<double>(whole);  // exact
  const bool odd = (whole & 1) != 0;
  std::int64_t rounded = whole;
  if (fraction > 0.5 || (fraction == 0.5 && odd)) ++rounded;
  if (fraction < -0.5 || (fraction == -0.5 && odd)) --rounded;
  return static_cast<double>(rounded);
}

// The conversion of a drawing coordinate to a 32-bit integer; nullopt when the
// rounded value does not fit (or v is not a number).
inline std::optional<std::int32_t> ToInt32(double v) {
  const double r = RoundHalfEven(v);
  if (!(r >= std::numeric_limits<std::int32_t>::min() && r <= std::numeric_limits<std::int32_t>::max())) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(r);
}

// The conversion to an unsigned byte; nullopt outside 0 to 255.
inline std::optional<std::uint8_t> ToByte(double v) {
  const double r = RoundHalfEven(v);
  if (!(r >= 0.0 && r <= 255.0)) return std::nullopt;
  return static_cast<std::uint8_t>(r);
}

}  // namespace wl::controls
