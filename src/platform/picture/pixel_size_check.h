#pragma once
#include <cstdint>
#include <functional>

namespace wl::gdi {

// Asked by a decoder with the size in pixels that its picture will have, as
// soon as the header tells it and before any pixel is decoded: false gives
// up the decoding as for damaged data. An empty check takes every size.
using PixelSizeCheck = std::function<bool(std::int32_t width, std::int32_t height)>;

inline bool SizeWanted(const PixelSizeCheck& check, std::int32_t width, std::int32_t height) {
  return !check || check(width, height);
}

}  // namespace wl::gdi
