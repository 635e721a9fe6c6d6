#include "platform/gdiplus/module/png_decoder.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "platform/gdiplus/module/indexed_samples.h"
#include "platform/memory/page_buffer.h"
#include "platform/picture/picture.h"

namespace wl::gdiplus {
namespace {

struct MemoryReader {
  std::span<const std::uint8_t> bytes;
  std::size_t position = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (reader->bytes.size() - reader->position < length) png_error(png, "read past the end of the data");
  std::memcpy(out, reader->bytes.data() + reader->position, length);
  reader->position += length;
}

void Quiet(png_structp, png_const_charp) {}

class PngReadStruct {
 public:
  PngReadStruct() {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, Quiet);
    if (png_ != nullptr) info_ = png_create_info_struct(png_);
  }
  PngReadStruct(const PngReadStruct&) = delete;
  PngReadStruct& operator=(const PngReadStruct&) = delete;
  ~PngReadStruct() { png_destroy_read_struct(&png_, info_ != nullptr ? &info_ : nullptr, nullptr); }
  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

PixelFormat FormatOf(int colourType, int depth, bool hasTransparency) {
  if ((colourType & PNG_COLOR_MASK_ALPHA) != 0 || hasTransparency) return PixelFormat32bppARGB;
  if (colourType == PNG_COLOR_TYPE_PALETTE) {
    if (depth == 1) return PixelFormat1bppIndexed;
    return depth <= 4 ? PixelFormat4bppIndexed : PixelFormat8bppIndexed;
  }
  return PixelFormat24bppRGB;
}

// Whether libpng can read the chunks through to the end: each one whole up
// to IEND, and each critical one with its right CRC. libpng refuses any
// other file only when it reaches the damage, which in a large image comes
// after all its rows are decoded; looking first spares that work.
bool ChunksReachTheEnd(std::span<const std::uint8_t> bytes) {
  constexpr std::uint32_t kMaxLength = 0x7FFFFFFFU;
  std::size_t at = 8;
  while (bytes.size() - at >= 12) {
    const std::uint32_t length = png_get_uint_32(bytes.data() + at);
    if (length > kMaxLength || bytes.size() - at - 12 < length) return false;
    const std::uint8_t* type = bytes.data() + at + 4;
    const bool critical = (type[0] & 0x20) == 0;
    if (critical && crc32(0, type, 4 + length) != png_get_uint_32(type + 4 + length)) return false;
    if (std::memcmp(type, "IEND", 4) == 0) return true;
    at += 12 + std::size_t{length};
  }
  return false;
}

// Text and colour-profile chunks play no part in the image: libpng passes
// over them unread, so that a compressed one is never inflated (each could
// otherwise take megabytes, and a file may hold any number of them). Any
// other chunk libpng keeps may take at most kMaxChunkBytes.
void SkipChunksTheImageDoesNotUse(png_structp png) {
  static constexpr png_byte kUnused[] = "tEXt\0zTXt\0iTXt\0iCCP";
  constexpr int kUnusedCount = 4;
  constexpr png_alloc_size_t kMaxChunkBytes = png_alloc_size_t{1} << 20;
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kUnused, kUnusedCount);
  png_set_chunk_malloc_max(png, kMaxChunkBytes);
}

// Whether the image keeps its samples and a colour table rather than RGBA:
// palette images, and grey ones of at most 8 bits whose transparent grey (if
// any) is one of their levels. libpng's expansion gives each sample value one
// colour, which the table holds.
bool KeepsSamples(int colourType, int depth, bool transparency, const png_color_16* key) {
  if (colourType == PNG_COLOR_TYPE_PALETTE) return true;
  if (colourType != PNG_COLOR_TYPE_GRAY || depth > 8) return false;
  return !transparency || (key != nullptr && key->gray < (1U << depth));
}

// The colours libpng's expansion gives each sample value: the palette entry
// (black past the palette's end) with its tRNS alpha (opaque past tRNS's end),
// or the grey level scaled to 8 bits, transparent where it is the tRNS grey.
void FillColours(png_structp png, png_infop info, int colourType, int depth, IndexedSamples& indexed) {
  const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  png_bytep alpha = nullptr;
  int alphaCount = 0;
  png_color_16p key = nullptr;
  if (transparency) png_get_tRNS(png, info, &alpha, &alphaCount, &key);
  const unsigned levels = 1U << depth;
  if (colourType == PNG_COLOR_TYPE_PALETTE) {
    png_colorp palette = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &palette, &count) == 0) count = 0;
    for (unsigned i = 0; i < levels; ++i) {
      auto& c = indexed.colours[i];
      if (i < static_cast<unsigned>(count)) c = {palette[i].red, palette[i].green, palette[i].blue, 255};
      else c = {0, 0, 0, 255};
      if (alpha != nullptr && i < static_cast<unsigned>(alphaCount)) c[3] = alpha[i];
    }
    return;
  }
  for (unsigned i = 0; i < levels; ++i) {
    const auto grey = static_cast<std::uint8_t>(i * 255 / (levels - 1));
    const bool clear = key != nullptr && key->gray == i;
    indexed.colours[i] = {grey, grey, grey, static_cast<std::uint8_t>(clear ? 0 : 255)};
  }
}

// The buffers that reading uses, owned outside the frames that libpng's
// errors jump out of.
struct ReadBuffers {
  std::vector<png_bytep> rows;
  PixelBytes passRow;
};

// Samples of Depth bits from column start, shift apart, ORed into a cleared
// row; the depth a constant, so that the shifts are too.
template <unsigned Depth>
void PlaceSamples(const std::uint8_t* row, png_uint_32 count, png_uint_32 start, png_uint_32 shift, std::uint8_t* out) {
  for (png_uint_32 i = 0; i < count; ++i) {
    const std::size_t bit = std::size_t{start + (i << shift)} * Depth;
    out[bit / 8] = static_cast<std::uint8_t>(out[bit / 8] | SampleAt(row, i, Depth) << (8 - Depth - bit % 8));
  }
}

// Puts the count pixels of a row of Adam7 pass pass (0 to 6) into their
// image row out: pixels of 4 bytes, or samples of bits bits into a row
// cleared before. The last pass holds whole rows.
void PlacePassRow(const std::uint8_t* row, png_uint_32 count, int pass, unsigned bits, std::uint8_t* out) {
  const png_uint_32 start = PNG_PASS_START_COL(pass);
  const png_uint_32 shift = PNG_PASS_COL_SHIFT(pass);
  if (start == 0 && shift == 0) {
    std::memcpy(out, row, (std::size_t{count} * bits + 7) / 8);
    return;
  }
  switch (bits) {
    case 1: PlaceSamples<1>(row, count, start, shift, out); return;
    case 2: PlaceSamples<2>(row, count, start, shift, out); return;
    case 4: PlaceSamples<4>(row, count, start, shift, out); return;
    case 8:
      for (png_uint_32 i = 0; i < count; ++i) out[start + (i << shift)] = row[i];
      return;
    default:
      for (png_uint_32 i = 0; i < count; ++i) {
        std::memcpy(out + 4 * std::size_t{start + (i << shift)}, row + 4 * std::size_t{i}, 4);
      }
  }
}

// The rows of an Adam7 image as the data hold them, pass after pass, each
// pixel put where it goes. libpng's own interlace handling would widen every
// row of a pass to the image's width first, and so handle each pixel of the
// image about twice over.
void ReadPasses(png_structp png, png_uint_32 width, png_uint_32 height, unsigned bits, std::size_t rowBytes,
                PixelBytes& bytes, PixelBytes& passRow) {
  if (bits < 32) std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
  passRow.resize(rowBytes);
  for (int pass = 0; pass < 7; ++pass) {
    const png_uint_32 count = PNG_PASS_COLS(width, pass);
    const png_uint_32 rows = PNG_PASS_ROWS(height, pass);
    if (count == 0 || rows == 0) continue;
    for (png_uint_32 r = 0; r < rows; ++r) {
      png_read_row(png, passRow.data(), nullptr);
      PlacePassRow(passRow.data(), count, pass, bits, bytes.data() + std::size_t{PNG_ROW_FROM_PASS_ROW(r, pass)} * rowBytes);
    }
  }
}

// Separate from DecodePng so that no object with a destructor lives in the
// frame that setjmp returns to twice.
bool ReadInto(png_structp png, png_infop info, MemoryReader& reader, DecodedImage& image, ReadBuffers& buffers) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &reader, ReadFromMemory);
  SkipChunksTheImageDoesNotUse(png);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  // The pixel bound of the program's picture readers, before the image is
  // allocated.
  const std::uint64_t pixels = std::uint64_t{width} * height;
  if (pixels > static_cast<std::uint64_t>(ole::kMaxPicturePixels)) return false;
  const int colourType = png_get_color_type(png, info);
  const int depth = png_get_bit_depth(png, info);
  const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  png_color_16p key = nullptr;
  if (transparency) png_get_tRNS(png, info, nullptr, nullptr, &key);
  const bool keepsSamples = KeepsSamples(colourType, depth, transparency, key);
  if (!keepsSamples) {
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    if ((colourType & PNG_COLOR_MASK_ALPHA) == 0 && !transparency) png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  }
  const bool interlaced = png_get_interlace_type(png, info) == PNG_INTERLACE_ADAM7;
  png_read_update_info(png, info);
  const std::size_t rowBytes = keepsSamples ? (std::size_t{width} * static_cast<unsigned>(depth) + 7) / 8
                                            : std::size_t{width} * 4;
  if (png_get_rowbytes(png, info) != rowBytes) return false;

  image.width = static_cast<std::int32_t>(width);
  image.height = static_cast<std::int32_t>(height);
  image.format = FormatOf(colourType, depth, transparency);
  PixelBytes& bytes = keepsSamples ? image.indexed.bytes : image.rgba;
  bytes.resize(rowBytes * height);
  mem::PreferLargePages(bytes);
  if (keepsSamples) {
    image.indexed.depth = static_cast<std::uint8_t>(depth);
    image.indexed.stride = rowBytes;
    FillColours(png, info, colourType, depth, image.indexed);
  }
  if (interlaced) {
    ReadPasses(png, width, height, keepsSamples ? static_cast<unsigned>(depth) : 32U, rowBytes, bytes,
               buffers.passRow);
  } else {
    buffers.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) buffers.rows[y] = bytes.data() + std::size_t{y} * rowBytes;
    png_read_image(png, buffers.rows.data());
  }
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

std::optional<DecodedImage> DecodePng(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0 || !ChunksReachTheEnd(bytes)) return std::nullopt;
  PngReadStruct read;
  if (read.png() == nullptr || read.info() == nullptr) return std::nullopt;
  png_set_error_fn(read.png(), nullptr, [](png_structp png, png_const_charp) { png_longjmp(png, 1); }, Quiet);
  MemoryReader reader{bytes};
  DecodedImage image;
  ReadBuffers buffers;
  if (!ReadInto(read.png(), read.info(), reader, image, buffers)) return std::nullopt;
  return image;
}

}  // namespace wl::gdiplus
