#pragma once
#include <memory>

#include "platform/gdi/gdi.h"

namespace wl::gdi::testing {

// A 32-bit DIB section selected into a fresh memory context, filled with one word.
struct TestSurface {
  std::unique_ptr<Bitmap> bitmap;
  std::unique_ptr<DeviceContext> dc;

  TestSurface(std::int32_t width, std::int32_t height, bool topDown = true, std::uint32_t fill = 0x00123456) {
    BitmapInfo info;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = topDown ? -height : height;
    info.bmiHeader.biBitCount = 32;
    bitmap = CreateDIBSection(nullptr, &info, kDibRgbColors, nullptr);
    dc = CreateCompatibleDC(nullptr);
    SelectObject(dc.get(), bitmap.get());
    bitmap->Fill(fill);
  }
  DeviceContext* Dc() { return dc.get(); }
  std::uint32_t At(std::int32_t x, std::int32_t y) const { return bitmap->Pixel(x, y); }
  // Number of pixels that differ from word.
  int CountNot(std::uint32_t word) const {
    int n = 0;
    for (std::int32_t y = 0; y < bitmap->Height(); ++y)
      for (std::int32_t x = 0; x < bitmap->Width(); ++x) n += bitmap->Pixel(x, y) != word;
    return n;
  }
};

}  // namespace wl::gdi::testing
