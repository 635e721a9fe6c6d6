#include "platform/picture/bmp_picture.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/raster.h"
#include "platform/picture/picture.h"

namespace wl::gdi {

namespace {

// Every field the decoder takes from a file, checked against the bytes.
struct BmpLayout {
  std::int32_t width = 0;
  std::int32_t height = 0;  // positive
  bool topDown = false;
  std::uint16_t bitCount = 0;
  Compression compression = Compression::Rgb;
  std::array<std::uint32_t, 3> masks{};  // red, green, blue
  std::vector<RgbQuad> palette;
  std::size_t pixelsAt = 0;
};

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;   // OS/2 1.x
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kMaxHeaderSize = 4096;  // far beyond the largest header known
constexpr std::uint32_t kAlphaBitFields = 6;

// A run-length encoded image claims at most this many pixels per byte of its
// data (a long run takes two bytes for 255 pixels), and never fewer than
// kRleFloorPixels: anything more is a damaged or hostile header.
constexpr std::int64_t kRlePixelsPerByte = 256;
constexpr std::int64_t kRleFloorPixels = std::int64_t{1} << 20;

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool Has(std::size_t at, std::size_t count) const { return at <= bytes_.size() && bytes_.size() - at >= count; }
  std::uint8_t Byte(std::size_t at) const { return at < bytes_.size() ? bytes_[at] : 0; }
  std::uint16_t U16(std::size_t at) const {
    return Has(at, 2) ? static_cast<std::uint16_t>(bytes_[at] | (bytes_[at + 1] << 8)) : 0;
  }
  std::uint32_t U32(std::size_t at) const {
    if (!Has(at, 4)) return 0;
    return std::uint32_t{bytes_[at]} | (std::uint32_t{bytes_[at + 1]} << 8) | (std::uint32_t{bytes_[at + 2]} << 16) |
           (std::uint32_t{bytes_[at + 3]} << 24);
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

// The OS/2 2.x header shares the 40-byte layout but gives compression 3 and 4
// other meanings (Huffman 1D, 24-bit RLE), which we do not decode.
bool IsOs2Version2(std::uint32_t headerSize) { return headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize < 108; }

bool ReadCompression(std::uint32_t code, std::uint32_t headerSize, BmpLayout& layout) {
  switch (code) {
    case 0:
      layout.compression = Compression::Rgb;
      return true;
    case 1:
      layout.compression = Compression::Rle8;
      return layout.bitCount == 8;
    case 2:
      layout.compression = Compression::Rle4;
      return layout.bitCount == 4;
    case 3:
    case kAlphaBitFields:
      layout.compression = Compression::BitFields;
      return !(code == 3 && IsOs2Version2(headerSize)) && (layout.bitCount == 16 || layout.bitCount == 32);
    default:
      return false;
  }
}

bool ReadMasks(const ByteReader& in, std::uint32_t headerSize, BmpLayout& layout, std::size_t& tableAt) {
  if (layout.compression != Compression::BitFields) return true;
  std::size_t masksAt = kFileHeaderSize + kInfoHeaderSize;
  if (headerSize == kInfoHeaderSize) {
    // Masks follow the 40-byte header: three of them, or four with alpha.
    const std::size_t count = in.U32(kFileHeaderSize + 16) == kAlphaBitFields ? 4 : 3;
    if (!in.Has(masksAt, count * 4)) return false;
    tableAt += count * 4;
  } else if (headerSize < 52) {
    return false;
  }
  for (std::size_t i = 0; i < 3; ++i) layout.masks[i] = in.U32(masksAt + i * 4);
  return true;
}

bool ReadPalette(const ByteReader& in, std::size_t tableAt, std::size_t entrySize, std::uint32_t clrUsed,
                 std::uint32_t pixelOffset, BmpLayout& layout) {
  if (layout.bitCount > 8) return true;
  const std::size_t full = std::size_t{1} << layout.bitCount;
  std::size_t count = clrUsed == 0 ? full : std::min<std::size_t>(clrUsed, full);
  // A table cut short by the pixel data (seen in OS/2 files) holds what fits.
  if (pixelOffset > tableAt) count = std::min(count, (pixelOffset - tableAt) / entrySize);
  if (!in.Has(tableAt, count * entrySize)) return false;
  layout.palette.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = tableAt + i * entrySize;
    layout.palette[i] = RgbQuad{in.Byte(at), in.Byte(at + 1), in.Byte(at + 2), 0};
  }
  if (pixelOffset == 0) pixelOffset = static_cast<std::uint32_t>(tableAt + count * entrySize);
  layout.pixelsAt = pixelOffset;
  return true;
}

std::optional<BmpLayout> ReadLayout(std::span<const std::uint8_t> bytes) {
  const ByteReader in(bytes);
  if (!in.Has(0, kFileHeaderSize + 4) || bytes[0] != 'B' || bytes[1] != 'M') return std::nullopt;
  const std::uint32_t pixelOffset = in.U32(10);
  const std::uint32_t headerSize = in.U32(kFileHeaderSize);
  if (!in.Has(kFileHeaderSize, headerSize)) return std::nullopt;
  BmpLayout layout;
  std::int64_t height = 0;
  std::uint32_t clrUsed = 0;
  std::size_t entrySize = 4;
  if (headerSize == kCoreHeaderSize) {
    layout.width = in.U16(18);
    height = in.U16(20);
    layout.bitCount = in.U16(24);
    entrySize = 3;
  } else if (headerSize >= 16 && headerSize <= kMaxHeaderSize) {
    layout.width = static_cast<std::int32_t>(in.U32(18));
    height = static_cast<std::int32_t>(in.U32(22));
    layout.bitCount = in.U16(28);
    if (!ReadCompression(headerSize >= 20 ? in.U32(30) : 0, headerSize, layout)) return std::nullopt;
    if (headerSize >= 36) clrUsed = in.U32(46);
  } else {
    return std::nullopt;
  }
  if (layout.width < 1 || height == 0 || height == std::numeric_limits<std::int32_t>::min()) return std::nullopt;
  layout.topDown = height < 0;
  layout.height = static_cast<std::int32_t>(height < 0 ? -height : height);
  if (layout.topDown && layout.compression != Compression::Rgb && layout.compression != Compression::BitFields) {
    return std::nullopt;  // run-length data are always bottom-up
  }
  switch (layout.bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return std::nullopt;
  }
  if (std::int64_t{layout.width} * layout.height > ole::kMaxPicturePixels) return std::nullopt;
  std::size_t tableAt = kFileHeaderSize + headerSize;
  if (!ReadMasks(in, headerSize, layout, tableAt)) return std::nullopt;
  layout.pixelsAt = pixelOffset;
  if (!ReadPalette(in, tableAt, entrySize, clrUsed, pixelOffset, layout)) return std::nullopt;
  if (layout.pixelsAt == 0) layout.pixelsAt = tableAt;
  if (layout.pixelsAt >= bytes.size()) return std::nullopt;
  return layout;
}

BitmapInfo InfoFor(const BmpLayout& layout, std::uint16_t bitCount, Compression compression) {
  BitmapInfo info;
  info.bmiHeader.biWidth = layout.width;
  info.bmiHeader.biHeight = layout.topDown ? -layout.height : layout.height;
  info.bmiHeader.biBitCount = bitCount;
  info.bmiHeader.biCompression = static_cast<std::uint32_t>(compression);
  if (compression == Compression::BitFields) {
    for (std::size_t i = 0; i < 3; ++i) {
      const std::uint32_t m = layout.masks[i];
      info.bmiColors[i] = RgbQuad{static_cast<std::uint8_t>(m), static_cast<std::uint8_t>(m >> 8),
                                  static_cast<std::uint8_t>(m >> 16), static_cast<std::uint8_t>(m >> 24)};
    }
  } else if (bitCount <= 8) {
    // Entries the table does not give stay black.
    info.bmiHeader.biClrUsed = std::uint32_t{1} << bitCount;
    std::copy(layout.palette.begin(), layout.palette.end(), info.bmiColors.begin());
  }
  return info;
}

std::int64_t RowBytes(std::int64_t bitCount, std::int64_t width) { return ((bitCount * width + 31) & ~31) / 8; }

std::unique_ptr<Bitmap> DecodeUncompressed(std::span<const std::uint8_t> bytes, const BmpLayout& layout) {
  const std::int64_t size = RowBytes(layout.bitCount, layout.width) * layout.height;
  const std::span<const std::uint8_t> pixels = bytes.subspan(layout.pixelsAt);
  if (size > static_cast<std::int64_t>(pixels.size())) return nullptr;  // cut short
  const BitmapInfo info = InfoFor(layout, layout.bitCount, layout.compression);
  return CreateDIBitmap(nullptr, &info.bmiHeader, kCbmInit, pixels.first(static_cast<std::size_t>(size)), &info,
                        kDibRgbColors);
}

// Expands RLE8 or RLE4 data straight into the words of a 32-bit top-down
// bitmap, bottom row of the data first: each index becomes its palette
// entry's colour with a 0 fourth byte, as a bitmap created from 8-bit
// indexes would hold it. Pixels the data skip (deltas, early ends of line or
// bitmap) hold index 0. Runs that reach past a row's end or moves that leave
// the image make the data invalid. The data only ever move forward, so the
// skipped pixels are filled as the runs pass them and every pixel is written
// once.
class RleExpander {
 public:
  RleExpander(const BmpLayout& layout, Bitmap& bitmap)
      : width_(layout.width), height_(layout.height), nibbles_(layout.compression == Compression::Rle4),
        bitmap_(bitmap) {
    const BitmapInfo info = InfoFor(layout, 8, Compression::Rgb);
    for (std::size_t i = 0; i < colours_.size(); ++i) {
      const RgbQuad& q = info.bmiColors[i];
      colours_[i] = (std::uint32_t{q.rgbRed} << 16) | (std::uint32_t{q.rgbGreen} << 8) | q.rgbBlue;
    }
  }

  bool Expand(std::span<const std::uint8_t> data) {
    if (!ExpandRuns(data)) return false;
    SkipTo(height_, 0);
    return true;
  }

 private:
  bool ExpandRuns(std::span<const std::uint8_t> data) {
    std::size_t at = 0;
    while (at + 2 <= data.size()) {
      const std::uint8_t count = data[at];
      const std::uint8_t value = data[at + 1];
      at += 2;
      if (count > 0) {
        if (!Run(count, value)) return false;
        continue;
      }
      if (value == 0) {
        x_ = 0;
        if (++y_ > height_) return false;
      } else if (value == 1) {
        return true;
      } else if (value == 2) {
        if (at + 2 > data.size()) return true;
        x_ += data[at];
        y_ += data[at + 1];
        at += 2;
        if (x_ > width_ || y_ >= height_) return false;
      } else {
        const std::size_t length = nibbles_ ? (std::size_t{value} + 1) / 2 : value;
        if (at + length > data.size()) return false;
        if (!Literal(value, data.subspan(at, length))) return false;
        at += (length + 1) & ~std::size_t{1};
      }
    }
    return true;  // data ending without an end-of-bitmap code: the rest stays undefined
  }

  // The first of count pixels at the current position, after the pixels
  // skipped since the last ones written have been given index 0; nullptr
  // when the pixels do not fit the row.
  std::uint8_t* Pixels(std::size_t count) {
    if (y_ >= height_ || x_ + static_cast<std::int64_t>(count) > width_) return nullptr;
    SkipTo(y_, x_);
    std::uint8_t* first = RowOf(y_) + static_cast<std::size_t>(x_) * 4;
    x_ += static_cast<std::int64_t>(count);
    written_ = {y_, x_};
    return first;
  }

  // Index 0 for every pixel from the last one written up to row y, column x.
  void SkipTo(std::int64_t y, std::int64_t x) {
    for (; written_.y < y; ++written_.y, written_.x = 0) {
      raster::FillWords(RowOf(written_.y) + static_cast<std::size_t>(written_.x) * 4,
                        static_cast<std::size_t>(width_ - written_.x), colours_[0]);
    }
    if (y < height_ && x > written_.x) {
      raster::FillWords(RowOf(y) + static_cast<std::size_t>(written_.x) * 4, static_cast<std::size_t>(x - written_.x),
                        colours_[0]);
    }
    written_.x = std::max(written_.x, x);
  }

  // An encoded run: one index, or in RLE4 two indexes in turn.
  bool Run(std::size_t count, std::uint8_t value) {
    std::uint8_t* out = Pixels(count);
    if (out == nullptr) return false;
    const std::uint32_t first = colours_[nibbles_ ? value >> 4 : value];
    const std::uint32_t second = colours_[nibbles_ ? value & 0x0F : value];
    if (first == second) {
      raster::FillWords(out, count, first);
      return true;
    }
    // Both pixels of each pair in one store (little-endian: first in front).
    const std::uint64_t pair = first | (std::uint64_t{second} << 32);
    std::size_t i = 0;
    for (; i + 2 <= count; i += 2) std::memcpy(out + i * 4, &pair, sizeof pair);
    if (i < count) raster::StoreWord(out + i * 4, first);
    return true;
  }

  // An absolute run of count indexes, two to a byte in RLE4.
  bool Literal(std::size_t count, std::span<const std::uint8_t> indexes) {
    std::uint8_t* out = Pixels(count);
    if (out == nullptr) return false;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t index = nibbles_ ? (i % 2 == 0 ? indexes[i / 2] >> 4 : indexes[i / 2] & 0x0F) : indexes[i];
      raster::StoreWord(out + i * 4, colours_[index]);
    }
    return true;
  }

  // Row y of the data, counted from the bottom.
  std::uint8_t* RowOf(std::int64_t y) { return bitmap_.Row(static_cast<std::int32_t>(height_ - 1 - y)).data(); }

  struct Position {
    std::int64_t y = 0;
    std::int64_t x = 0;
  };

  std::int64_t width_;
  std::int64_t height_;
  bool nibbles_;
  Bitmap& bitmap_;
  std::array<std::uint32_t, 256> colours_{};
  std::int64_t x_ = 0;
  std::int64_t y_ = 0;
  Position written_;  // every pixel before this one has been written
};

std::unique_ptr<Bitmap> DecodeRunLength(std::span<const std::uint8_t> bytes, const BmpLayout& layout) {
  const std::span<const std::uint8_t> data = bytes.subspan(layout.pixelsAt);
  const std::int64_t pixels = std::int64_t{layout.width} * layout.height;
  if (pixels > std::max(kRleFloorPixels, kRlePixelsPerByte * static_cast<std::int64_t>(data.size()))) return nullptr;
  // Every pixel is written by the expander.
  auto bitmap = Bitmap::Create(layout.width, layout.height, 32, true, false, Bitmap::Contents::Uninitialised);
  if (bitmap == nullptr || !RleExpander(layout, *bitmap).Expand(data)) return nullptr;
  return bitmap;
}

}  // namespace

std::unique_ptr<Bitmap> DecodeBmp(std::span<const std::uint8_t> bytes, const PixelSizeCheck& wanted) {
  const std::optional<BmpLayout> layout = ReadLayout(bytes);
  if (!layout || !SizeWanted(wanted, layout->width, layout->height)) return nullptr;
  if (layout->compression == Compression::Rle8 || layout->compression == Compression::Rle4) {
    return DecodeRunLength(bytes, *layout);
  }
  return DecodeUncompressed(bytes, *layout);
}

}  // namespace wl::gdi
