#pragma once
// What a reader's call left: its result and the image, copied out for checks.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/c_bitmap32.h"

namespace wl::test {

struct LoadedImage {
  bool result = false;
  std::int32_t width = 0, height = 0, type = 0;
  bool alpha = false;
  std::vector<std::uint8_t> pixels;  // premultiplied BGRA, bottom row first
};

inline LoadedImage Capture(bool result, const imaging::cBitmap32& image) {
  LoadedImage out;
  out.result = result;
  out.width = image.Width();
  out.height = image.Height();
  out.type = image.ImageType();
  out.alpha = image.Alpha();
  out.pixels.assign(image.Pixels().begin(), image.Pixels().end());
  return out;
}

// Blue, green, red, alpha of a pixel counted from the top-left corner.
inline std::array<std::uint8_t, 4> PixelAt(const LoadedImage& l, std::int32_t x, std::int32_t yFromTop) {
  const std::size_t at = (static_cast<std::size_t>(l.height - 1 - yFromTop) * l.width + x) * 4;
  return {l.pixels[at], l.pixels[at + 1], l.pixels[at + 2], l.pixels[at + 3]};
}

}  // namespace wl::test
