#pragma once
// The flat calls of our GDI+ module (libwl_gdiplus.so, "gdiplus.dll" to
// platform/dynlib). Callers look them up by name at run time; the module
// defines them. Decoding: start-up and shutdown, images from a file or a
// stream, their bounds and pixel format, drawing onto a device context.
#include <cstdint>

namespace wl::gdi {
class DeviceContext;
}
namespace wl::mem {
class Stream;
}

namespace wl::gdiplus {

using GpStatus = std::int32_t;
inline constexpr GpStatus Ok = 0;
inline constexpr GpStatus GenericError = 1;
inline constexpr GpStatus InvalidParameter = 2;
inline constexpr GpStatus OutOfMemory = 3;
inline constexpr GpStatus WrongState = 8;
inline constexpr GpStatus FileNotFound = 10;
inline constexpr GpStatus UnknownImageFormat = 13;
inline constexpr GpStatus GdiplusNotInitialized = 18;

using GpUnit = std::int32_t;
inline constexpr GpUnit UnitPixel = 2;

using PixelFormat = std::int32_t;
inline constexpr PixelFormat PixelFormat1bppIndexed = 196865;
inline constexpr PixelFormat PixelFormat4bppIndexed = 197634;
inline constexpr PixelFormat PixelFormat8bppIndexed = 198659;
inline constexpr PixelFormat PixelFormat24bppRGB = 137224;
inline constexpr PixelFormat PixelFormat32bppARGB = 2498570;
inline constexpr PixelFormat PixelFormat32bppPARGB = 925707;

struct GdiplusStartupInput {
  std::uint32_t GdiplusVersion = 1;
  void* DebugEventCallback = nullptr;
  std::int32_t SuppressBackgroundThread = 0;
  std::int32_t SuppressExternalCodecs = 0;
};

struct GpRectF {
  float X = 0;
  float Y = 0;
  float Width = 0;
  float Height = 0;
};

struct GpImage;
struct GpGraphics;

}  // namespace wl::gdiplus

extern "C" {
wl::gdiplus::GpStatus GdiplusStartup(std::uintptr_t* token, const wl::gdiplus::GdiplusStartupInput* input,
                                     void* output);
void GdiplusShutdown(std::uintptr_t token);
wl::gdiplus::GpStatus GdipLoadImageFromFile(const char16_t* filename, wl::gdiplus::GpImage** image);
wl::gdiplus::GpStatus GdipLoadImageFromStream(wl::mem::Stream* stream, wl::gdiplus::GpImage** image);
wl::gdiplus::GpStatus GdipGetImageBounds(wl::gdiplus::GpImage* image, wl::gdiplus::GpRectF* bounds,
                                         wl::gdiplus::GpUnit* unit);
wl::gdiplus::GpStatus GdipGetImagePixelFormat(wl::gdiplus::GpImage* image, wl::gdiplus::PixelFormat* format);
wl::gdiplus::GpStatus GdipDisposeImage(wl::gdiplus::GpImage* image);
wl::gdiplus::GpStatus GdipCreateFromHDC(wl::gdi::DeviceContext* hdc, wl::gdiplus::GpGraphics** graphics);
wl::gdiplus::GpStatus GdipDeleteGraphics(wl::gdiplus::GpGraphics* graphics);
wl::gdiplus::GpStatus GdipDrawImageRectRectI(wl::gdiplus::GpGraphics* graphics, wl::gdiplus::GpImage* image,
                                             std::int32_t dstx, std::int32_t dsty, std::int32_t dstwidth,
                                             std::int32_t dstheight, std::int32_t srcx, std::int32_t srcy,
                                             std::int32_t srcwidth, std::int32_t srcheight,
                                             wl::gdiplus::GpUnit srcUnit, const void* imageAttributes,
                                             void* callback, void* callbackData);
}
