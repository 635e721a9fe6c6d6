#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/dib_types.h"

namespace wl::gdi {

// How the pixels of one DIB row are encoded, and how to turn them into
// 32-bit words 0xAARRGGBB: palette entries without their reserved byte,
// 5-5-5 and bit-field channels widened by repeating their bits, 24-bit
// colours with a 0 fourth byte, 32-bit BI_RGB words as they are.
class PixelFormat {
 public:
  // From a header and its colour table; nullopt for compressed or unknown layouts.
  static std::optional<PixelFormat> FromInfo(const BitmapInfo& info);
  // The layout of a bitmap object.
  static PixelFormat FromBitmap(const Bitmap& bitmap);

  std::uint16_t BitsPerPixel() const { return bitsPerPixel_; }
  // 32-bit words as they are: a row decodes to a copy of its own bytes.
  bool IsPlainWords() const { return bitsPerPixel_ == 32 && !bitFields_; }
  // The word of palette entry index (formats of at most 8 bits; index
  // below 2^bits): what a pixel of that value decodes to.
  std::uint32_t PaletteWord(std::uint32_t index) const { return palette_[index]; }
  // Decodes pixels [x0, x0 + count) of a row; the row must hold them.
  void DecodeRow(std::span<const std::uint8_t> row, std::int32_t x0, std::int32_t count, std::uint32_t* out) const;

 private:
  struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    std::uint32_t Expand(std::uint32_t pixel) const;
  };
  static Channel MakeChannel(std::uint32_t mask);

  std::uint16_t bitsPerPixel_ = 32;
  bool bitFields_ = false;
  std::vector<std::uint32_t> palette_;  // 0x00RRGGBB words, 2^bpp entries, unused ones 0
  Channel red_, green_, blue_;
};

// A band of packed DIB rows in memory order, as SetDIBitsToDevice and
// CreateDIBitmap receive them.
class DibRows {
 public:
  // nullopt when the header is unusable or bits hold fewer than rows rows.
  static std::optional<DibRows> Describe(const BitmapInfo& info, std::span<const std::uint8_t> bits,
                                         std::int64_t rows);

  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }  // of the whole image, positive
  bool TopDown() const { return topDown_; }
  const PixelFormat& Format() const { return format_; }
  // Row k of the band in memory order.
  std::span<const std::uint8_t> MemoryRow(std::int64_t k) const;

 private:
  DibRows(PixelFormat format, std::span<const std::uint8_t> bits, std::size_t stride, std::int32_t width,
          std::int32_t height, bool topDown)
      : format_(std::move(format)), bits_(bits), stride_(stride), width_(width), height_(height), topDown_(topDown) {}

  PixelFormat format_;
  std::span<const std::uint8_t> bits_;
  std::size_t stride_;
  std::int32_t width_;
  std::int32_t height_;
  bool topDown_;
};

}  // namespace wl::gdi
