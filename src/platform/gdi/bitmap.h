#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/gdi/dib_types.h"
#include "platform/gdi/gdi_object.h"

namespace wl::gdi {

class DeviceContext;

// A bitmap object: a DIB section or a device bitmap. Pixels live in one owned
// buffer, rows padded to four bytes, in the order the header gives (bottom-up
// for a positive height). Drawing targets are always 32 bits per pixel; other
// depths exist for images that carry palette indexes.
class Bitmap final : public GdiObject {
 public:
  // What a new bitmap's pixel memory holds: zeros, or nothing defined for a
  // caller that writes every byte before anything reads it.
  enum class Contents { Zeroed, Uninitialised };
  // Fails (nullptr) for sizes below 1, unsupported depths, or a byte size
  // that does not fit in 31 bits.
  static std::unique_ptr<Bitmap> Create(std::int32_t width, std::int32_t height, std::uint16_t bitsPerPixel,
                                        bool topDown, bool isDibSection, Contents contents = Contents::Zeroed);
  // A copy of size, layout, palette and pixels, selected nowhere.
  std::unique_ptr<Bitmap> Clone() const;
  ~Bitmap() override;

  ObjectType Type() const override { return ObjectType::Bitmap; }

  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  std::uint16_t BitsPerPixel() const { return bitsPerPixel_; }
  bool TopDown() const { return topDown_; }
  bool IsDibSection() const { return isDibSection_; }
  std::size_t Stride() const { return stride_; }

  std::span<std::uint8_t> Bits() { return {bits_.get(), size_}; }
  std::span<const std::uint8_t> Bits() const { return {bits_.get(), size_}; }

  // Row y counted from the visual top, whatever the memory order; empty
  // outside the bitmap. Inline: the raster looks rows up for every span.
  std::span<std::uint8_t> Row(std::int32_t y) {
    if (y < 0 || y >= height_) return {};
    return Bits().subspan(MemoryRow(y) * stride_, stride_);
  }
  std::span<const std::uint8_t> Row(std::int32_t y) const {
    if (y < 0 || y >= height_) return {};
    return Bits().subspan(MemoryRow(y) * stride_, stride_);
  }

  // 32-bit bitmaps only; (x, y) from the visual top-left. Outside the bitmap
  // (or on other depths) Pixel gives 0 and SetPixelWord does nothing.
  std::uint32_t Pixel(std::int32_t x, std::int32_t y) const;
  void SetPixelWord(std::int32_t x, std::int32_t y, std::uint32_t word);
  // Every pixel of a 32-bit bitmap set to word.
  void Fill(std::uint32_t word);

  // Colour table of bitmaps of 8 bits or fewer.
  std::vector<RgbQuad>& Palette() { return palette_; }
  const std::vector<RgbQuad>& Palette() const { return palette_; }

  // The device context this bitmap is selected into, if any.
  DeviceContext* SelectedInto() const { return selectedInto_; }

 private:
  friend class DeviceContext;
  struct Key {
    explicit Key() = default;
  };
  std::size_t MemoryRow(std::int32_t y) const { return static_cast<std::size_t>(topDown_ ? y : height_ - 1 - y); }

 public:
  explicit Bitmap(Key) {}

 private:

  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::uint16_t bitsPerPixel_ = 32;
  bool topDown_ = false;
  bool isDibSection_ = true;
  std::size_t stride_ = 0;
  std::unique_ptr<std::uint8_t[]> bits_;
  std::size_t size_ = 0;
  std::vector<RgbQuad> palette_;
  DeviceContext* selectedInto_ = nullptr;
  // Set on a memory context's own 1 x 1 stock bitmap: it can only go back into that context.
  const DeviceContext* stockOwner_ = nullptr;
};

}  // namespace wl::gdi
