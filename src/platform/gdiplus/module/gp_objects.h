#pragma once
// What the module's handles stand for.
#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/gdiplus/gdiplus_flat.h"

#define WL_GDIPLUS_EXPORT extern "C" __attribute__((visibility("default")))

namespace wl::gdiplus {

// An allocator whose elements a vector leaves uninitialised when it grows,
// for pixel buffers that are written whole right after: clearing a large
// image first would cost as much as writing it.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  UninitialisedAllocator() = default;
  template <typename U>
  UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};
using PixelBytes = std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>>;

// The samples of an image of at most 256 colours, which it may keep instead
// of its RGBA: a quarter of the memory or less. Each row of bytes (stride
// apart, top row first) holds one sample of depth bits a pixel, the first in
// the high bits of its byte, and each sample indexes colours.
struct IndexedSamples {
  std::uint8_t depth = 0;  // 0: the image holds no samples
  std::size_t stride = 0;
  PixelBytes bytes;
  std::array<std::array<std::uint8_t, 4>, 256> colours{};  // straight RGBA
};

// A decoded image: straight (not premultiplied) RGBA, top row first, or its
// samples (rgba then empty).
struct DecodedImage {
  std::int32_t width = 0;
  std::int32_t height = 0;
  PixelFormat format = PixelFormat24bppRGB;
  PixelBytes rgba;
  IndexedSamples indexed;
};

}  // namespace wl::gdiplus

struct wl::gdiplus::GpImage {
  DecodedImage decoded;
};

struct wl::gdiplus::GpGraphics {
  wl::gdi::DeviceContext* hdc = nullptr;
};
