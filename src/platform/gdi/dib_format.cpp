/*
 * Turns DIB pixel rows into 0x00RRGGBB words, with 32-bit BI_RGB words copied as they are.
 * FromInfo or FromBitmap first fixes a PixelFormat: a palette for depths up to 8, per-channel
 * masks for bit fields and 16-bit 5-5-5, or nothing for 24 and 32 bits. DecodeRow then picks its
 * path by depth. DibRows::Describe checks a header against a pixel buffer and keeps the format,
 * the stride and the flipped height, so that MemoryRow can slice rows out of the buffer.
 */
#include "platform/gdi/dib_format.h"

#include <bit>
#include <cstring>
#include <limits>

#include "platform/gdi/raster.h"

namespace wl::gdi {

namespace {

// Reads a colour-table entry back as the little-endian 32-bit word it was stored as, which is how
// bit-field masks sit in the first three entries.
std::uint32_t MaskFromQuad(const RgbQuad& q) {
  return std::uint32_t{q.rgbBlue} | (std::uint32_t{q.rgbGreen} << 8) | (std::uint32_t{q.rgbRed} << 16) |
         (std::uint32_t{q.rgbReserved} << 24);
}

// Drops the reserved byte, so palette words always have a zero top byte.
std::uint32_t WordFromQuad(const RgbQuad& q) {
  return (std::uint32_t{q.rgbRed} << 16) | (std::uint32_t{q.rgbGreen} << 8) | std::uint32_t{q.rgbBlue};
}

// count palette words of the indexes of Depth bits from column x0 of row p,
// the first of a byte in its high bits. The depth a constant: no division
// per pixel.
template <unsigned Depth>
void DecodeIndexes(const std::uint8_t* p, std::int32_t x0, std::int32_t count, const std::uint32_t* palette,
                   std::uint32_t* out) {
  constexpr unsigned kPerByte = 8 / Depth;
  constexpr unsigned kMask = (1u << Depth) - 1;
  for (std::int32_t i = 0; i < count; ++i) {
    const auto x = static_cast<std::size_t>(x0 + i);
    // Example for Depth 4: x = 2 gives shift 8 - 4 * 1 = 4, the high nibble of p[1]. x = 3 gives
    // shift 0, the low nibble.
    const unsigned shift = 8 - Depth * (static_cast<unsigned>(x % kPerByte) + 1);
    out[i] = palette[(p[x / kPerByte] >> shift) & kMask];
  }
}

}  // namespace

// Example: mask 0x03E0 gives shift 5 and bits 5. A zero mask keeps bits 0, so Expand yields 0 for
// that channel.
PixelFormat::Channel PixelFormat::MakeChannel(std::uint32_t mask) {
  Channel c;
  c.mask = mask;
  if (mask == 0) return c;
  c.shift = std::countr_zero(mask);
  c.bits = std::countr_one(mask >> c.shift);
  return c;
}

std::uint32_t PixelFormat::Channel::Expand(std::uint32_t pixel) const {
  if (bits == 0) return 0;
  // A 32-bit channel cannot shift 1u by 32, so 0u - 1u supplies the all-ones mask.
  const std::uint32_t v = (pixel & mask) >> shift & ((bits >= 32 ? 0u : (1u << bits)) - 1u);
  // Wide channels keep their top 8 bits. A 10-bit 0x3FF becomes 0xFF.
  if (bits >= 8) return (v >> (bits - 8)) & 0xFFu;
  std::uint32_t widened = 0;
  int filled = 0;
  // Narrow channels repeat their bits to fill a byte. For 5 bits, v = 16 gives 16 * 33 = 528, and
  // 528 >> 2 = 0x84. v = 31 gives 0xFF.
  while (filled < 8) {
    widened = (widened << bits) | v;
    filled += bits;
  }
  return (widened >> (filled - 8)) & 0xFFu;
}

std::optional<PixelFormat> PixelFormat::FromInfo(const BitmapInfo& info) {
  const BitmapInfoHeader& h = info.bmiHeader;
  PixelFormat f;
  f.bitsPerPixel_ = h.biBitCount;
  const auto compression = static_cast<Compression>(h.biCompression);
  switch (h.biBitCount) {
    case 1:
    case 4:
    case 8: {
      if (compression != Compression::Rgb) return std::nullopt;
      const std::size_t full = std::size_t{1} << h.biBitCount;
      // A biClrUsed of 0 means the full table. Larger counts are capped at 2^bits, so reads stay
      // inside bmiColors. Entries not listed stay 0.
      const std::size_t used = h.biClrUsed == 0 ? full : std::min<std::size_t>(h.biClrUsed, full);
      f.palette_.assign(full, 0);
      for (std::size_t i = 0; i < used; ++i) f.palette_[i] = WordFromQuad(info.bmiColors[i]);
      return f;
    }
    case 16:
    case 32:
      if (compression == Compression::BitFields) {
        f.bitFields_ = true;
        f.red_ = MakeChannel(MaskFromQuad(info.bmiColors[0]));
        f.green_ = MakeChannel(MaskFromQuad(info.bmiColors[1]));
        f.blue_ = MakeChannel(MaskFromQuad(info.bmiColors[2]));
        return f;
      }
      if (compression != Compression::Rgb) return std::nullopt;
      // 16-bit BI_RGB implies 5-5-5 masks. 32-bit BI_RGB leaves bitFields_ false, so DecodeRow
      // copies its words.
      if (h.biBitCount == 16) {
        f.bitFields_ = true;
        f.red_ = MakeChannel(0x7C00);
        f.green_ = MakeChannel(0x03E0);
        f.blue_ = MakeChannel(0x001F);
      }
      return f;
    case 24:
      if (compression != Compression::Rgb) return std::nullopt;
      return f;
    default:
      return std::nullopt;
  }
}

PixelFormat PixelFormat::FromBitmap(const Bitmap& bitmap) {
  PixelFormat f;
  f.bitsPerPixel_ = bitmap.BitsPerPixel();
  if (f.bitsPerPixel_ <= 8) {
    const std::size_t full = std::size_t{1} << f.bitsPerPixel_;
    f.palette_.assign(full, 0);
    const auto& palette = bitmap.Palette();
    // Reading stops at the bitmap's own palette size; any entries beyond it decode to 0.
    for (std::size_t i = 0; i < full && i < palette.size(); ++i) f.palette_[i] = WordFromQuad(palette[i]);
  } else if (f.bitsPerPixel_ == 16) {
    f.bitFields_ = true;
    f.red_ = MakeChannel(0x7C00);
    f.green_ = MakeChannel(0x03E0);
    f.blue_ = MakeChannel(0x001F);
  }
  return f;
}

void PixelFormat::DecodeRow(std::span<const std::uint8_t> row, std::int32_t x0, std::int32_t count,
                            std::uint32_t* out) const {
  const std::uint8_t* p = row.data();
  switch (bitsPerPixel_) {
    case 1: DecodeIndexes<1>(p, x0, count, palette_.data(), out); return;
    case 4: DecodeIndexes<4>(p, x0, count, palette_.data(), out); return;
    case 8: DecodeIndexes<8>(p, x0, count, palette_.data(), out); return;
    case 16:
      for (std::int32_t i = 0; i < count; ++i) {
        const std::size_t at = static_cast<std::size_t>(x0 + i) * 2;
        const std::uint32_t v = std::uint32_t{p[at]} | (std::uint32_t{p[at + 1]} << 8);
        out[i] = (red_.Expand(v) << 16) | (green_.Expand(v) << 8) | blue_.Expand(v);
      }
      return;
    case 24: {
      // A pixel and the first byte of the next one in one load, masked; the
      // last pixel byte by byte, as the row may end right after it.
      const std::uint8_t* at = p + static_cast<std::size_t>(x0) * 3;
      // The loop stops one pixel short, because the fourth byte of each load belongs to the next
      // pixel. With count 1 only the byte-wise line below runs.
      for (std::int32_t i = 0; i + 1 < count; ++i, at += 3) out[i] = raster::LoadWord(at) & 0x00FFFFFFu;
      if (count > 0) out[count - 1] = (std::uint32_t{at[2]} << 16) | (std::uint32_t{at[1]} << 8) | std::uint32_t{at[0]};
      return;
    }
    default:
      if (!bitFields_) {
        // The fourth byte of each pixel keeps whatever it holds in the source.
        std::memcpy(out, p + static_cast<std::size_t>(x0) * 4, static_cast<std::size_t>(count) * 4);
        return;
      }
      for (std::int32_t i = 0; i < count; ++i) {
        const std::uint32_t v = raster::LoadWord(p + static_cast<std::size_t>(x0 + i) * 4);
        out[i] = (red_.Expand(v) << 16) | (green_.Expand(v) << 8) | blue_.Expand(v);
      }
      return;
  }
}

std::optional<DibRows> DibRows::Describe(const BitmapInfo& info, std::span<const std::uint8_t> bits,
                                         std::int64_t rows) {
  const BitmapInfoHeader& h = info.bmiHeader;
  // INT32_MIN is refused because negating it for a top-down image would overflow.
  if (h.biWidth < 1 || h.biHeight == 0 || h.biHeight == std::numeric_limits<std::int32_t>::min()) return std::nullopt;
  if (rows < 0) return std::nullopt;
  auto format = PixelFormat::FromInfo(info);
  if (!format) return std::nullopt;
  const std::uint64_t stride = raster::StrideFor(h.biWidth, h.biBitCount);
  // Comparing against bits.size() / stride avoids overflow in rows * stride. Example: stride 12
  // and 100 bytes hold 8 rows, so rows = 9 fails.
  if (stride > std::numeric_limits<std::uint32_t>::max() ||
      static_cast<std::uint64_t>(rows) > bits.size() / stride) {
    return std::nullopt;
  }
  const bool topDown = h.biHeight < 0;
  return DibRows(std::move(*format), bits, static_cast<std::size_t>(stride), h.biWidth,
                 topDown ? -h.biHeight : h.biHeight, topDown);
}

std::span<const std::uint8_t> DibRows::MemoryRow(std::int64_t k) const {
  // k must be below the rows given to Describe, which is the only range proven to lie inside
  // bits_.
  return bits_.subspan(static_cast<std::size_t>(k) * stride_, stride_);
}

}  // namespace wl::gdi
