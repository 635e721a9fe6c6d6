#include "platform/picture/metafile_dib.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include "platform/gdi/dib_format.h"
#include "platform/picture/metafile_bytes.h"

namespace wl::gdi {
namespace {

constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;
// A run-length code pair gives at most 255 pixels, but end-of-line and
// delta codes may skip more; a bitmap far larger than its codes is refused.
constexpr std::int64_t kMaxRlePixelsPerByte = 2048;

struct DibLayout {
  std::int32_t width = 0;
  std::int32_t height = 0;  // always positive
  bool topDown = false;
  std::uint16_t bitCount = 0;
  std::uint32_t compression = kRgb;
  std::uint32_t masks[3] = {0, 0, 0};
  std::uint32_t paletteSize = 0;  // entries of a full table, 2^bitCount
  std::array<RgbQuad, 256> colours{};  // entries the header gives; the rest black
};

std::uint64_t Stride(std::int64_t width, std::uint32_t bits) { return ((static_cast<std::uint64_t>(width) * bits + 31) / 32) * 4; }

bool ReadColours(const MetafileBytes& info, std::uint32_t tableOffset, std::uint32_t entrySize, std::uint32_t wanted,
                 DibLayout& layout) {
  if (layout.bitCount > 8) return true;
  const std::uint32_t full = 1u << layout.bitCount;
  const std::uint32_t count = wanted == 0 || wanted > full ? full : wanted;
  // Headers often give fewer entries than the depth allows; the rest read as black.
  const std::uint32_t present =
      static_cast<std::uint32_t>(std::min<std::uint64_t>(count, (info.Size() - std::min<std::size_t>(info.Size(), tableOffset)) / entrySize));
  if (present == 0) return false;
  layout.paletteSize = full;
  for (std::uint32_t i = 0; i < present; ++i) {
    const std::uint64_t at = tableOffset + std::uint64_t{i} * entrySize;
    layout.colours[i] = RgbQuad{info.U8(at), info.U8(at + 1), info.U8(at + 2), 0};
  }
  return true;
}

void DefaultMasks(DibLayout& layout) {
  if (layout.bitCount == 16) {
    layout.masks[0] = 0x7C00, layout.masks[1] = 0x03E0, layout.masks[2] = 0x001F;
  } else {
    layout.masks[0] = 0xFF0000, layout.masks[1] = 0x00FF00, layout.masks[2] = 0x0000FF;
  }
}

bool ReadLayout(const MetafileBytes& info, DibLayout& layout) {
  const std::uint32_t headerSize = info.U32(0);
  if (headerSize == 12 && info.Has(0, 12)) {
    layout.width = info.U16(4);
    layout.height = info.U16(6);
    layout.bitCount = info.U16(10);
    if (!ReadColours(info, 12, 3, 0, layout)) return false;
  } else if (headerSize >= 40 && info.Has(0, headerSize)) {
    layout.width = info.S32(4);
    const std::int32_t height = info.S32(8);
    if (height == INT32_MIN) return false;
    layout.topDown = height < 0;
    layout.height = height < 0 ? -height : height;
    layout.bitCount = info.U16(14);
    layout.compression = info.U32(16);
    DefaultMasks(layout);
    std::uint32_t tableOffset = headerSize;
    if (layout.compression == kBitFields) {
      // Masks follow a 40-byte header; longer headers hold them inside.
      const std::uint32_t maskOffset = 40;
      if (!info.Has(maskOffset, 12)) return false;
      for (int i = 0; i < 3; ++i) layout.masks[i] = info.U32(maskOffset + 4u * i);
      if (headerSize == 40) tableOffset += 12;
    }
    if (!ReadColours(info, tableOffset, 4, info.U32(32), layout)) return false;
  } else {
    return false;
  }
  if (layout.width < 1 || layout.height < 1) return false;
  if (std::int64_t{layout.width} * layout.height > kMaxMetafileBitmapPixels) return false;
  switch (layout.compression) {
    case kRgb: return layout.bitCount == 1 || layout.bitCount == 4 || layout.bitCount == 8 || layout.bitCount == 16 ||
                      layout.bitCount == 24 || layout.bitCount == 32;
    case kBitFields: return (layout.bitCount == 16 || layout.bitCount == 32) && layout.masks[0] && layout.masks[1] && layout.masks[2];
    case kRle8: return layout.bitCount == 8;
    case kRle4: return layout.bitCount == 4;
    default: return false;
  }
}

bool BitsSuffice(const DibLayout& layout, std::size_t bits) {
  if (layout.compression == kRle8 || layout.compression == kRle4) {
    return bits >= 2 && std::int64_t{layout.width} * layout.height <= static_cast<std::int64_t>(bits) * kMaxRlePixelsPerByte;
  }
  return Stride(layout.width, layout.bitCount) * static_cast<std::uint64_t>(layout.height) <= bits;
}

// The layout of the band of rows rows from firstRow up (counted from the
// bottom row) of the bitmap that layout describes, as SETDIBITSTODEVICE
// records carry it: an uncompressed band holds just those rows, run-length
// bits all the bitmap's. Height 0 when the band holds no row.
void ToBand(DibLayout& layout, std::uint32_t firstRow, std::uint32_t rows) {
  if (layout.compression == kRle8 || layout.compression == kRle4) return;
  const std::int64_t band = std::min<std::int64_t>(rows, std::int64_t{layout.height} - firstRow);
  layout.height = static_cast<std::int32_t>(std::max<std::int64_t>(band, 0));
}

// The drawing layer's decoding of the layout's pixels; run-length layouts
// decode their colour indexes through the palette of the same depth.
PixelFormat FormatOf(const DibLayout& layout) {
  BitmapInfo info;
  info.bmiHeader.biWidth = layout.width;
  info.bmiHeader.biHeight = layout.height;
  info.bmiHeader.biBitCount = layout.bitCount;
  info.bmiHeader.biCompression = static_cast<std::uint32_t>(layout.compression == kBitFields ? Compression::BitFields : Compression::Rgb);
  if (layout.compression == kBitFields) {
    for (std::size_t i = 0; i < 3; ++i) {
      const std::uint32_t m = layout.masks[i];
      info.bmiColors[i] = RgbQuad{static_cast<std::uint8_t>(m), static_cast<std::uint8_t>(m >> 8),
                                  static_cast<std::uint8_t>(m >> 16), static_cast<std::uint8_t>(m >> 24)};
    }
  } else {
    info.bmiColors = layout.colours;
  }
  return *PixelFormat::FromInfo(info);
}

// The columns or rows of a bitmap that a decoding keeps: all of them, or a
// list in ascending order. Index(at) is the place of bitmap index at among
// the kept ones, or -1; From(at) the place of the first kept index at or
// after at.
class EveryIndex {
 public:
  explicit EveryIndex(std::int32_t count) : count_(count) {}
  std::int32_t Count() const { return count_; }
  std::int32_t At(std::int32_t place) const { return place; }
  std::int32_t Index(std::int64_t at) const { return at >= 0 && at < count_ ? static_cast<std::int32_t>(at) : -1; }
  std::int32_t From(std::int64_t at) const { return static_cast<std::int32_t>(std::clamp<std::int64_t>(at, 0, count_)); }

 private:
  std::int32_t count_;
};

class ListedIndexes {
 public:
  explicit ListedIndexes(std::span<const std::int32_t> list) : list_(list) {}
  std::int32_t Count() const { return static_cast<std::int32_t>(list_.size()); }
  std::int32_t At(std::int32_t place) const { return list_[static_cast<std::size_t>(place)]; }
  std::int32_t Index(std::int64_t at) const {
    const std::int32_t place = From(at);
    return place < Count() && At(place) == at ? place : -1;
  }
  std::int32_t From(std::int64_t at) const {
    return static_cast<std::int32_t>(std::lower_bound(list_.begin(), list_.end(), at) - list_.begin());
  }

 private:
  std::span<const std::int32_t> list_;
};

// Decoded pixels are opaque, and so is palette entry 0 where it stands for
// the pixels that run-length codes skip; otherwise those are transparent.
constexpr QRgb kOpaque = 0xFF000000u;

template <class Columns, class Rows>
void DecodeRows(const DibLayout& layout, const PixelFormat& format, std::span<const std::uint8_t> bits,
                Columns columns, Rows rows, QImage& image) {
  const auto stride = static_cast<std::size_t>(Stride(layout.width, layout.bitCount));
  for (std::int32_t j = 0; j < rows.Count(); ++j) {
    const std::int32_t imageRow = rows.At(j);
    const std::int32_t y = layout.topDown ? imageRow : layout.height - 1 - imageRow;
    const auto row = bits.subspan(static_cast<std::size_t>(y) * stride, stride);
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(j));
    // Columns one after another decode in one call.
    for (std::int32_t i = 0; i < columns.Count();) {
      std::int32_t run = 1;
      while (i + run < columns.Count() && columns.At(i + run) == columns.At(i) + run) ++run;
      format.DecodeRow(row, columns.At(i), run, out + i);
      for (std::int32_t k = i; k < i + run; ++k) out[k] |= kOpaque;
      i += run;
    }
  }
}

// Run-length data: every step consumes at least two bytes and covers at
// most 255 pixels, of which only the kept ones are written.
template <class Columns, class Rows>
void DecodeRunLength(const DibLayout& layout, const PixelFormat& format, std::span<const std::uint8_t> bits,
                     MetafileDib::Skipped skipped, Columns columns, Rows rows, QImage& image) {
  const bool four = layout.compression == kRle4;
  const std::uint32_t mask = four ? 0xF : 0xFF;
  std::int64_t x = 0;
  std::int64_t y = 0;  // from the bottom row
  QRgb* out = nullptr;  // the kept row of y, when it is kept
  const auto findRow = [&] {
    const std::int32_t place = y < layout.height ? rows.Index(layout.topDown ? y : layout.height - 1 - y) : -1;
    out = place >= 0 ? reinterpret_cast<QRgb*>(image.scanLine(place)) : nullptr;
  };
  // A 4-bit bitmap decoded whole is written a byte at a time: a run of an
  // odd count also sets the pixel after it, to the nibble that completes
  // its last byte, until a later code writes that pixel.
  const bool wholeBytes = four && skipped == MetafileDib::Skipped::FirstColour;
  // count pixels from x on, the i-th of colour index indexAt(i).
  const auto run = [&](std::int64_t count, auto indexAt) {
    if (out != nullptr) {
      const std::int64_t written = count + (wholeBytes ? count % 2 : 0);
      for (std::int32_t place = columns.From(x); place < columns.Count() && columns.At(place) < x + written; ++place) {
        out[place] = format.PaletteWord(indexAt(columns.At(place) - x) & mask) | kOpaque;
      }
    }
    x += count;
  };
  findRow();
  std::size_t p = 0;
  while (p + 1 < bits.size() && y < layout.height) {
    const std::uint8_t count = bits[p];
    const std::uint8_t value = bits[p + 1];
    p += 2;
    if (count > 0) {
      run(count, [&](std::int64_t i) -> std::uint32_t { return four ? (i % 2 == 0 ? value >> 4 : value) : value; });
    } else if (value == 0) {
      x = 0, ++y;
      findRow();
    } else if (value == 1) {
      break;
    } else if (value == 2) {
      if (p + 1 >= bits.size()) break;
      x += bits[p], y += bits[p + 1];
      p += 2;
      findRow();
    } else {
      const std::size_t bytes = four ? (value + 1u) / 2u : value;
      if (p + bytes > bits.size()) break;
      const std::size_t at = p;
      run(value, [&](std::int64_t i) -> std::uint32_t {
        const auto k = static_cast<std::size_t>(i);
        return four ? (k % 2 == 0 ? bits[at + k / 2] >> 4 : bits[at + k / 2]) : bits[at + k];
      });
      p += (bytes + 1) & ~std::size_t{1};
    }
  }
}

template <class Columns, class Rows>
QImage DecodeDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits, std::int32_t height,
                 MetafileDib::Skipped skipped, Columns columns, Rows rows) {
  DibLayout layout;
  if (!ReadLayout(MetafileBytes(info), layout)) return {};
  layout.height = height;
  if (!BitsSuffice(layout, bits.size())) return {};
  QImage image(columns.Count(), rows.Count(), QImage::Format_ARGB32);
  if (image.isNull()) return {};
  const PixelFormat format = FormatOf(layout);
  if (layout.compression == kRle8 || layout.compression == kRle4) {
    image.fill(skipped == MetafileDib::Skipped::FirstColour ? format.PaletteWord(0) | kOpaque : 0u);
    DecodeRunLength(layout, format, bits, skipped, columns, rows, image);
  } else {
    DecodeRows(layout, format, bits, columns, rows, image);
  }
  return image;
}

}  // namespace

bool IsPlausibleDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits) {
  DibLayout layout;
  return ReadLayout(MetafileBytes(info), layout) && BitsSuffice(layout, bits.size());
}

MetafileDib::MetafileDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits)
    : MetafileDib(info, bits, 0, std::numeric_limits<std::uint32_t>::max()) {}

MetafileDib::MetafileDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits, std::uint32_t firstRow,
                         std::uint32_t rows) {
  DibLayout layout;
  if (!ReadLayout(MetafileBytes(info), layout)) return;
  ToBand(layout, firstRow, rows);
  if (layout.height == 0 || !BitsSuffice(layout, bits.size())) return;
  info_ = info, bits_ = bits;
  width_ = layout.width, height_ = layout.height;
  runLength_ = layout.compression == kRle8 || layout.compression == kRle4;
  firstRow_ = runLength_ ? 0 : firstRow;
}

MetafileDib MetafileDib::Band(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits,
                              std::uint32_t firstRow, std::uint32_t rows) {
  return MetafileDib(info, bits, firstRow, rows);
}

void MetafileDib::SetSkippedForRecord(bool scanBand, std::int64_t x, std::int64_t y, std::int64_t width,
                                      std::int64_t height, double destWidth, double destHeight) {
  const bool whole = x == 0 && y == 0 && width == width_ && height == height_;
  const bool sameSize = destWidth == static_cast<double>(width) && destHeight == static_cast<double>(height);
  skipped_ = scanBand || (whole && sameSize) ? Skipped::Transparent : Skipped::FirstColour;
}

SignedRect MetafileDib::RecordSource(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height) const {
  SignedRect rect = SignedRect::From(x, y - firstRow_, width, height);
  rect.top = height_ - rect.top - rect.height;
  return rect;
}

MetafileDib MetafileDib::Packed(std::span<const std::uint8_t> packed, std::uint32_t firstRow, std::uint32_t rows) {
  const std::size_t infoSize = PackedDibInfoSize(packed);
  if (infoSize == 0) return {};
  return MetafileDib(packed.first(infoSize), packed.subspan(infoSize), firstRow, rows);
}

QImage MetafileDib::Decode() const {
  if (IsNull()) return {};
  return DecodeDib(info_, bits_, height_, skipped_, EveryIndex(width_), EveryIndex(height_));
}

QImage MetafileDib::Decode(std::span<const std::int32_t> columns, std::span<const std::int32_t> rows) const {
  if (IsNull() || columns.empty() || rows.empty()) return {};
  return DecodeDib(info_, bits_, height_, skipped_, ListedIndexes(columns), ListedIndexes(rows));
}

}  // namespace wl::gdi

namespace wl::gdi {

std::size_t PackedDibInfoSize(std::span<const std::uint8_t> packed) {
  const MetafileBytes bytes(packed);
  DibLayout layout;
  if (!ReadLayout(bytes, layout)) return 0;
  const std::uint32_t headerSize = bytes.U32(0);
  if (headerSize == 12) return 12 + std::size_t{layout.paletteSize} * 3;
  std::size_t size = headerSize + (layout.compression == kBitFields && headerSize == 40 ? 12 : 0);
  if (layout.bitCount <= 8) {
    const std::uint32_t used = bytes.U32(32);
    const std::size_t full = std::size_t{1} << layout.bitCount;
    size += 4 * (used == 0 || used > full ? full : used);
  }
  return size <= packed.size() ? size : 0;
}

}  // namespace wl::gdi

namespace wl::gdi {

bool IsDamagedDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits, std::uint32_t firstRow,
                  std::uint32_t rows) {
  const MetafileBytes bytes(info);
  const std::uint32_t headerSize = bytes.U32(0);
  if (headerSize != 12 && !(headerSize >= 40 && bytes.Has(0, headerSize))) return false;
  DibLayout layout;
  if (ReadLayout(bytes, layout)) {
    ToBand(layout, firstRow, rows);
    return layout.height > 0 && !BitsSuffice(layout, bits.size());
  }
  const std::int64_t width = headerSize == 12 ? bytes.U16(4) : bytes.S32(4);
  const std::int64_t height = headerSize == 12 ? bytes.U16(6) : std::abs(std::int64_t{bytes.S32(8)});
  return width < 1 || height < 1 || width * height > kMaxMetafileBitmapPixels;
}

}  // namespace wl::gdi
