#pragma once
// The flat calls of our GDI+ module (libwl_gdiplus.so, "gdiplus.dll" to
// platform/dynlib). Callers look them up by name at run time; the module
// defines them. Decoding: start-up and shutdown, images from a file or a
// stream, their bounds and pixel format, drawing onto a device context.
// Encoding: bitmaps from pixel memory or a DIB, rotating and flipping, the
// encoder list, saving to a file or a stream.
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
inline constexpr GpStatus Win32Error = 7;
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
inline constexpr PixelFormat PixelFormat32bppRGB = 139273;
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
// Bitmaps are images: every image call takes them.
using GpBitmap = GpImage;

// A class identifier, as four 32-bit values.
struct GpClsid {
  std::uint32_t Data[4] = {0, 0, 0, 0};
};
inline bool operator==(const GpClsid& a, const GpClsid& b) {
  for (int i = 0; i < 4; ++i) {
    if (a.Data[i] != b.Data[i]) return false;
  }
  return true;
}

// One entry of the encoder list. Its texts are zero-terminated UTF-16 and
// live in the same buffer as the entries, after them.
struct ImageCodecInfo {
  GpClsid Clsid;
  GpClsid FormatID;
  const char16_t* CodecName = nullptr;
  const char16_t* FormatDescription = nullptr;
  const char16_t* FilenameExtension = nullptr;
  const char16_t* MimeType = nullptr;
};

// The header of a device-independent bitmap, as GdipCreateBitmapFromGdiDib
// reads it: 40 bytes, a positive height for rows stored bottom-up.
struct BitmapInfoHeader {
  std::uint32_t biSize = 40;
  std::int32_t biWidth = 0;
  std::int32_t biHeight = 0;
  std::uint16_t biPlanes = 1;
  std::uint16_t biBitCount = 32;
  std::uint32_t biCompression = 0;
  std::uint32_t biSizeImage = 0;
  std::int32_t biXPelsPerMeter = 0;
  std::int32_t biYPelsPerMeter = 0;
  std::uint32_t biClrUsed = 0;
  std::uint32_t biClrImportant = 0;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

// Turns of 90 degrees clockwise (the value modulo 4), then a mirror about the
// vertical axis for 4 and above: 6 turns the image upside down.
using RotateFlipType = std::int32_t;
inline constexpr RotateFlipType RotateNoneFlipNone = 0;
inline constexpr RotateFlipType Rotate180FlipX = 6;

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
wl::gdiplus::GpStatus GdipCreateBitmapFromScan0(std::int32_t width, std::int32_t height, std::int32_t stride,
                                                wl::gdiplus::PixelFormat format, const std::uint8_t* scan0,
                                                wl::gdiplus::GpBitmap** bitmap);
wl::gdiplus::GpStatus GdipCreateBitmapFromGdiDib(const wl::gdiplus::BitmapInfoHeader* info, const void* bits,
                                                 wl::gdiplus::GpBitmap** bitmap);
wl::gdiplus::GpStatus GdipImageRotateFlip(wl::gdiplus::GpImage* image, wl::gdiplus::RotateFlipType type);
wl::gdiplus::GpStatus GdipGetImageEncodersSize(std::uint32_t* numEncoders, std::uint32_t* size);
wl::gdiplus::GpStatus GdipGetImageEncoders(std::uint32_t numEncoders, std::uint32_t size,
                                           wl::gdiplus::ImageCodecInfo* encoders);
wl::gdiplus::GpStatus GdipSaveImageToFile(wl::gdiplus::GpImage* image, const char16_t* filename,
                                          const wl::gdiplus::GpClsid* clsidEncoder, const void* encoderParams);
wl::gdiplus::GpStatus GdipSaveImageToStream(wl::gdiplus::GpImage* image, wl::mem::Stream* stream,
                                            const wl::gdiplus::GpClsid* clsidEncoder, const void* encoderParams);
}
