// Images from a file or a stream, their bounds and pixel format, disposal.
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdiplus/module/gp_objects.h"
#include "platform/gdiplus/module/png_decoder.h"
#include "platform/gdiplus/module/utf8_name.h"
#include "platform/memory/memory_stream.h"

using namespace wl::gdiplus;

namespace {

// Only PNG is decoded; bytes DecodePng refuses give UnknownImageFormat, with *image left as the
// caller set it.
GpStatus ImageFromBytes(std::span<const std::uint8_t> bytes, GpImage** image) {
  auto decoded = DecodePng(bytes);
  if (!decoded) return UnknownImageFormat;
  auto owned = std::make_unique<GpImage>();
  // The handle owns the pixels from here until GdipDisposeImage deletes it.
  owned->decoded = std::move(*decoded);
  *image = owned.release();
  return Ok;
}

}  // namespace

WL_GDIPLUS_EXPORT GpStatus GdipLoadImageFromFile(const char16_t* filename, GpImage** image) {
  if (filename == nullptr || image == nullptr) return InvalidParameter;
  *image = nullptr;
  std::ifstream file(Utf8FromUtf16(filename), std::ios::binary);
  if (!file) return FileNotFound;
  // The whole file is read into memory; the extra parentheses keep the declaration from parsing as
  // a function.
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return ImageFromBytes(bytes, image);
}

// Reads the stream from its position to its end (only inline accessors of
// the stream are used, so the module needs none of the program's code).
WL_GDIPLUS_EXPORT GpStatus GdipLoadImageFromStream(wl::mem::Stream* stream, GpImage** image) {
  if (stream == nullptr || image == nullptr || stream->Block() == nullptr) return InvalidParameter;
  *image = nullptr;
  const auto bytes = std::span<const std::uint8_t>(stream->Block()->Bytes());
  // A position past the end is refused instead of making an out-of-range subspan; a position at
  // the end passes an empty span on.
  if (stream->Position() > bytes.size()) return UnknownImageFormat;
  // Nothing here moves the stream's position.
  return ImageFromBytes(bytes.subspan(static_cast<std::size_t>(stream->Position())), image);
}

WL_GDIPLUS_EXPORT GpStatus GdipGetImageBounds(GpImage* image, GpRectF* bounds, GpUnit* unit) {
  // Bounds always start at 0, 0 and are in pixels, from the decoded width and height.
  if (image == nullptr || bounds == nullptr || unit == nullptr) return InvalidParameter;
  *bounds = GpRectF{0, 0, static_cast<float>(image->decoded.width), static_cast<float>(image->decoded.height)};
  *unit = UnitPixel;
  return Ok;
}

WL_GDIPLUS_EXPORT GpStatus GdipGetImagePixelFormat(GpImage* image, PixelFormat* format) {
  if (image == nullptr || format == nullptr) return InvalidParameter;
  *format = image->decoded.format;
  return Ok;
}

WL_GDIPLUS_EXPORT GpStatus GdipDisposeImage(GpImage* image) {
  if (image == nullptr) return InvalidParameter;
  // Taking ownership deletes the image and its pixel buffers when the call returns.
  std::unique_ptr<GpImage> owned(image);
  return Ok;
}
