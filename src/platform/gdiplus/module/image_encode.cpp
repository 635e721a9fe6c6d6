// Bitmaps from pixel memory or a DIB, rotating and flipping, the encoder list
// (one encoder, PNG) and saving to a file or a stream.
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file/file_write.h"
#include "platform/gdiplus/module/gp_objects.h"
#include "platform/gdiplus/module/indexed_samples.h"
#include "platform/gdiplus/module/png_encoder.h"
#include "platform/gdiplus/module/utf8_name.h"
#include "platform/memory/memory_stream.h"

using namespace wl::gdiplus;

namespace {

// Bitmaps are held in memory whole; bigger ones are refused as GDI+ refuses
// what it cannot allocate.
constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 28;

// The identifier the encoder list hands out; EncodeFor accepts only this value, compared word by
// word.
constexpr GpClsid kPngEncoderClsid{{0x6e8e4a21, 0x4c3f7d52, 0x9b1ea764, 0x13f05c88}};
constexpr std::u16string_view kCodecName = u"Wirelark PNG encoder";
constexpr std::u16string_view kFormatDescription = u"PNG";
constexpr std::u16string_view kFilenameExtension = u"*.PNG";
constexpr std::u16string_view kMimeType = u"image/png";

// Bytes for a text and its terminating zero: kMimeType's 9 characters take 20.
std::uint32_t TextBytes(std::u16string_view text) {
  return static_cast<std::uint32_t>((text.size() + 1) * sizeof(char16_t));
}

constexpr std::uint32_t kEncoderCount = 1;
// What GdipGetImageEncodersSize reports and GdipGetImageEncoders fills: the one entry, then its
// four texts back to back.
const std::uint32_t kEncoderListBytes = sizeof(ImageCodecInfo) + TextBytes(kCodecName) +
                                        TextBytes(kFormatDescription) + TextBytes(kFilenameExtension) +
                                        TextBytes(kMimeType);

// Only these two formats carry alpha; 32bppRGB pixels become opaque when converted and are encoded
// without alpha.
bool HasAlpha(PixelFormat format) { return format == PixelFormat32bppARGB || format == PixelFormat32bppPARGB; }

// The straight colour that premultiplies back to p under alpha a (c x a \ 255,
// truncating): the middle of the colours that do.
std::uint8_t Unpremultiply(std::uint32_t p, std::uint32_t a) {
  if (a == 0) return 0;
  // Full alpha changes nothing; a value at or above alpha maps to 255, since 255 premultiplies to
  // a itself.
  if (a == 255 || p >= a) return static_cast<std::uint8_t>(a == 255 ? p : 255);
  const std::uint32_t lowest = (p * 255 + a - 1) / a;
  const std::uint32_t highest = ((p + 1) * 255 + a - 1) / a - 1;
  // For p 50 and a 100 the colours 128 to 130 all premultiply to 50, and 129 is returned.
  return static_cast<std::uint8_t>((lowest + highest + 1) / 2);
}

// One row of 32-bit blue, green, red, alpha pixels into straight RGBA.
void ConvertRow(const std::uint8_t* bgra, std::uint8_t* rgba, std::int32_t width, PixelFormat format) {
  for (std::int32_t x = 0; x < width; ++x, bgra += 4, rgba += 4) {
    // The fourth byte is read only for the alpha formats; a 32bppRGB row gets 255 whatever it
    // holds.
    const std::uint8_t a = HasAlpha(format) ? bgra[3] : 255;
    // Only premultiplied pixels are divided back; ARGB is already straight, so its bytes only
    // change order.
    if (format == PixelFormat32bppPARGB) {
      rgba[0] = Unpremultiply(bgra[2], a);
      rgba[1] = Unpremultiply(bgra[1], a);
      rgba[2] = Unpremultiply(bgra[0], a);
    } else {
      rgba[0] = bgra[2];
      rgba[1] = bgra[1];
      rgba[2] = bgra[0];
    }
    rgba[3] = a;
  }
}

// rowAt(y) gives the pixels of image row y (top row 0); no pixels give a
// transparent black bitmap.
template <typename RowAt>
GpStatus NewBitmap(std::int32_t width, std::int32_t height, PixelFormat format, RowAt rowAt, GpBitmap** bitmap) {
  // The product is formed in 64 bits: 16384 x 16384 is exactly the limit and passes, and any
  // larger area is refused before allocating.
  if (std::uint64_t(width) * std::uint64_t(height) > kMaxPixels) return OutOfMemory;
  auto owned = std::make_unique<GpImage>();
  DecodedImage& image = owned->decoded;
  image.width = width;
  image.height = height;
  image.format = format;
  const auto stride = static_cast<std::size_t>(width) * 4;
  // Zeroed despite the uninitialised allocator, since rows for which rowAt gives no pointer are
  // left as they are.
  image.rgba.assign(stride * static_cast<std::size_t>(height), 0);
  for (std::int32_t y = 0; y < height; ++y) {
    if (const std::uint8_t* row = rowAt(y)) ConvertRow(row, image.rgba.data() + stride * y, width, format);
  }
  *bitmap = owned.release();
  return Ok;
}

// The image turned a quarter clockwise: the old left column becomes the top row.
void RotateQuarter(DecodedImage& image) {
  PixelBytes turned(image.rgba.size());
  const std::int32_t w = image.width;
  const std::int32_t h = image.height;
  for (std::int32_t y = 0; y < h; ++y) {
    for (std::int32_t x = 0; x < w; ++x) {
      const std::size_t from = (static_cast<std::size_t>(y) * w + x) * 4;
      // Pixel (x, y) lands in row x, column h - 1 - y of an image h wide: for h 2 the old
      // bottom-left pixel becomes the top-left.
      const std::size_t to = (static_cast<std::size_t>(x) * h + (h - 1 - y)) * 4;
      std::memcpy(turned.data() + to, image.rgba.data() + from, 4);
    }
  }
  image.rgba = std::move(turned);
  // The dimensions are swapped only after the loops, which index with the old width and height.
  std::swap(image.width, image.height);
}

void MirrorLeftRight(DecodedImage& image) {
  const auto w = static_cast<std::size_t>(image.width);
  for (std::int32_t y = 0; y < image.height; ++y) {
    std::uint8_t* row = image.rgba.data() + static_cast<std::size_t>(y) * w * 4;
    // Only the left half swaps with its mirror column; the middle column of an odd width stays
    // put.
    for (std::size_t x = 0; x < w / 2; ++x) {
      std::swap_ranges(row + x * 4, row + x * 4 + 4, row + (w - 1 - x) * 4);
    }
  }
}

// Writes the text and its zero at at, points field at it and returns the place for the next text.
char16_t* PlaceText(char16_t* at, std::u16string_view text, const char16_t*& field) {
  std::memcpy(at, text.data(), text.size() * sizeof(char16_t));
  at[text.size()] = 0;
  field = at;
  return at + text.size() + 1;
}

std::optional<std::vector<std::uint8_t>> EncodeFor(GpImage* image, const GpClsid* clsidEncoder) {
  // Any other identifier gives nullopt, which the save calls report as UnknownImageFormat before
  // touching the file or stream.
  if (!(*clsidEncoder == kPngEncoderClsid)) return std::nullopt;
  ExpandSamples(image->decoded);
  // An alpha channel is encoded only for the ARGB and PARGB formats.
  return EncodePng(image->decoded, HasAlpha(image->decoded.format));
}

}  // namespace

WL_GDIPLUS_EXPORT GpStatus GdipCreateBitmapFromScan0(std::int32_t width, std::int32_t height, std::int32_t stride,
                                                     PixelFormat format, const std::uint8_t* scan0,
                                                     GpBitmap** bitmap) {
  if (bitmap == nullptr || width <= 0 || height <= 0) return InvalidParameter;
  if (format != PixelFormat32bppPARGB && format != PixelFormat32bppARGB && format != PixelFormat32bppRGB) {
    return InvalidParameter;
  }
  // The width is widened to 64 bits so width x 4 cannot overflow; a null scan0 skips the check and
  // gives a transparent black bitmap.
  if (scan0 != nullptr && stride < width * std::int64_t{4}) return InvalidParameter;
  *bitmap = nullptr;
  // Row y starts stride x y bytes past scan0, the product taken as ptrdiff_t.
  return NewBitmap(width, height, format,
                   [&](std::int32_t y) { return scan0 == nullptr ? nullptr : scan0 + std::ptrdiff_t{stride} * y; },
                   bitmap);
}

// 32-bit uncompressed DIBs, bottom-up for a positive height; their fourth
// byte is not alpha.
WL_GDIPLUS_EXPORT GpStatus GdipCreateBitmapFromGdiDib(const BitmapInfoHeader* info, const void* bits,
                                                      GpBitmap** bitmap) {
  if (info == nullptr || bits == nullptr || bitmap == nullptr) return InvalidParameter;
  // INT32_MIN is refused because negating it below would overflow; a negative height means rows
  // stored top-down.
  if (info->biSize < sizeof(BitmapInfoHeader) || info->biWidth <= 0 || info->biHeight == 0 ||
      info->biHeight == std::numeric_limits<std::int32_t>::min() || info->biBitCount != 32 ||
      info->biCompression != 0) {
    return InvalidParameter;
  }
  *bitmap = nullptr;
  const std::int32_t height = info->biHeight < 0 ? -info->biHeight : info->biHeight;
  const auto stride = static_cast<std::size_t>(info->biWidth) * 4;
  const auto* first = static_cast<const std::uint8_t*>(bits);
  const bool bottomUp = info->biHeight > 0;
  // Bottom-up, image row y reads stored row height - 1 - y, so for height 3 rows 2, 1, 0 become 0,
  // 1, 2; 32bppRGB makes ConvertRow ignore the fourth byte.
  return NewBitmap(info->biWidth, height, PixelFormat32bppRGB,
                   [&](std::int32_t y) { return first + stride * static_cast<std::size_t>(bottomUp ? height - 1 - y : y); },
                   bitmap);
}

WL_GDIPLUS_EXPORT GpStatus GdipImageRotateFlip(GpImage* image, RotateFlipType type) {
  // Only 0 to 7 are defined; RotateQuarter and MirrorLeftRight read only rgba, so ExpandSamples
  // runs on the image before them.
  if (image == nullptr || type < 0 || type > 7) return InvalidParameter;
  ExpandSamples(image->decoded);
  // Type 6 gives two quarter turns and then the mirror; type 4 gives only the mirror.
  for (int turn = 0; turn < type % 4; ++turn) RotateQuarter(image->decoded);
  if (type >= 4) MirrorLeftRight(image->decoded);
  return Ok;
}

WL_GDIPLUS_EXPORT GpStatus GdipGetImageEncodersSize(std::uint32_t* numEncoders, std::uint32_t* size) {
  if (numEncoders == nullptr || size == nullptr) return InvalidParameter;
  *numEncoders = kEncoderCount;
  *size = kEncoderListBytes;
  return Ok;
}

WL_GDIPLUS_EXPORT GpStatus GdipGetImageEncoders(std::uint32_t numEncoders, std::uint32_t size,
                                                ImageCodecInfo* encoders) {
  // The buffer must hold at least the size GdipGetImageEncodersSize gave, and numEncoders must be
  // its count of 1.
  if (encoders == nullptr || numEncoders != kEncoderCount || size < kEncoderListBytes) return InvalidParameter;
  // The entry is constructed in place in the caller's buffer, and its texts follow it directly at
  // encoders + 1.
  ImageCodecInfo& png = *new (encoders) ImageCodecInfo{};
  png.Clsid = kPngEncoderClsid;
  char16_t* text = reinterpret_cast<char16_t*>(encoders + 1);
  text = PlaceText(text, kCodecName, png.CodecName);
  text = PlaceText(text, kFormatDescription, png.FormatDescription);
  text = PlaceText(text, kFilenameExtension, png.FilenameExtension);
  PlaceText(text, kMimeType, png.MimeType);
  return Ok;
}

// The file is replaced only once the whole PNG is written.
WL_GDIPLUS_EXPORT GpStatus GdipSaveImageToFile(GpImage* image, const char16_t* filename,
                                               const GpClsid* clsidEncoder, const void*) {
  if (image == nullptr || filename == nullptr || clsidEncoder == nullptr) return InvalidParameter;
  const auto png = EncodeFor(image, clsidEncoder);
  if (!png) return UnknownImageFormat;
  // A failed write is reported as Win32Error.
  return wl::file::ReplaceFileContents(Utf8FromUtf16(filename), *png) ? Ok : Win32Error;
}

// Writes at the stream's position, growing it as needed.
WL_GDIPLUS_EXPORT GpStatus GdipSaveImageToStream(GpImage* image, wl::mem::Stream* stream,
                                                 const GpClsid* clsidEncoder, const void*) {
  if (image == nullptr || stream == nullptr || clsidEncoder == nullptr) return InvalidParameter;
  const auto png = EncodeFor(image, clsidEncoder);
  if (!png) return UnknownImageFormat;
  // A failed stream write is reported as OutOfMemory.
  return stream->Write(*png) ? Ok : OutOfMemory;
}
