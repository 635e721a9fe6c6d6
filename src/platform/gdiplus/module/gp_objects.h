#pragma once
// What the module's handles stand for.
#include <cstdint>
#include <vector>

#include "platform/gdiplus/gdiplus_flat.h"

#define WL_GDIPLUS_EXPORT extern "C" __attribute__((visibility("default")))

namespace wl::gdiplus {

// A decoded image: straight (not premultiplied) RGBA, top row first.
struct DecodedImage {
  std::int32_t width = 0;
  std::int32_t height = 0;
  PixelFormat format = PixelFormat24bppRGB;
  std::vector<std::uint8_t> rgba;
};

}  // namespace wl::gdiplus

struct wl::gdiplus::GpImage {
  DecodedImage decoded;
};

struct wl::gdiplus::GpGraphics {
  wl::gdi::DeviceContext* hdc = nullptr;
};
