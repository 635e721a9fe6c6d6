/*
 * Writes an image's RGBA rows through libpng into a growing byte vector. EncodePng checks the size
 * of the RGBA buffer, makes the write structs (PngWriteStruct frees them on each return) and hands
 * them to WriteInto. In WriteInto, libpng's errors jump back to setjmp and end the write as a
 * failure. Each row goes to libpng as 4-byte pixels; for RGB output the filler setting has libpng
 * drop the fourth byte.
 */
#include "platform/gdiplus/module/png_encoder.h"

#include <png.h>

#include <csetjmp>

namespace wl::gdiplus {
namespace {

void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}
void Quiet(png_structp, png_const_charp) {}

class PngWriteStruct {
 public:
  PngWriteStruct() {
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, Quiet);
    if (png_ != nullptr) info_ = png_create_info_struct(png_);
  }
  PngWriteStruct(const PngWriteStruct&) = delete;
  PngWriteStruct& operator=(const PngWriteStruct&) = delete;
  ~PngWriteStruct() { png_destroy_write_struct(&png_, info_ != nullptr ? &info_ : nullptr); }
  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

// Separate from EncodePng so that no object with a destructor lives in the
// frame that setjmp returns to.
bool WriteInto(png_structp png, png_infop info, const DecodedImage& image, bool withAlpha,
               std::vector<std::uint8_t>& out) {
  // A libpng error comes back here a second time, with a nonzero value, and fails the whole write.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &out, AppendToVector, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // This is set after the header. With it libpng takes rows of 4 bytes and leaves out the fourth,
  // so an RGB image is still read with the RGBA stride below.
  if (!withAlpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
  const auto stride = static_cast<std::size_t>(image.width) * 4;
  for (std::int32_t y = 0; y < image.height; ++y) {
    png_write_row(png, image.rgba.data() + static_cast<std::size_t>(y) * stride);
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> EncodePng(const DecodedImage& image, bool withAlpha) {
  // For example, a width of 3 and a height of 2 needs exactly 24 bytes.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
    return std::nullopt;
  }
  PngWriteStruct writer;
  if (writer.png() == nullptr || writer.info() == nullptr) return std::nullopt;
  std::vector<std::uint8_t> out;
  if (!WriteInto(writer.png(), writer.info(), image, withAlpha, out)) return std::nullopt;
  return out;
}

}  // namespace wl::gdiplus
