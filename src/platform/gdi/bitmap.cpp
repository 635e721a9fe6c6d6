/*
 * Creates bitmaps and gives pixel access to them. Create checks the size and depth, sizes the
 * buffer from the padded stride, optionally zeroes it, and gives depths of 8 bits or fewer a
 * colour table. Row maps a visual row to its memory row through topDown_, and every pixel helper
 * here goes through Row. The 32-bit helpers do nothing on other depths. A bitmap that is selected
 * into a DeviceContext tells that context when it is destroyed.
 */
#include "platform/gdi/bitmap.h"

#include <algorithm>
#include <limits>
#include <span>

#include "platform/gdi/device_context.h"
#include "platform/memory/page_buffer.h"
#include "platform/gdi/raster.h"

namespace wl::gdi {

namespace {

bool SupportedDepth(std::uint16_t bitsPerPixel) {
  switch (bitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::unique_ptr<Bitmap> Bitmap::Create(std::int32_t width, std::int32_t height, std::uint16_t bitsPerPixel,
                                       bool topDown, bool isDibSection, Contents contents) {
  if (width < 1 || height < 1 || !SupportedDepth(bitsPerPixel)) return nullptr;
  // Stride and size are computed in 64 bits, and the size is checked against INT32_MAX. For
  // example, width 100000 at 32 bits gives a stride of 400000, so any height above 5368 is
  // refused.
  const std::uint64_t stride = raster::StrideFor(width, bitsPerPixel);
  const std::uint64_t size = stride * static_cast<std::uint64_t>(height);
  if (size > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return nullptr;

  // Key is private, so only Bitmap's members and its friend DeviceContext can make one.
  // make_unique can still reach the public constructor with the key made here.
  auto bitmap = std::make_unique<Bitmap>(Key{});
  bitmap->width_ = width;
  bitmap->height_ = height;
  bitmap->bitsPerPixel_ = bitsPerPixel;
  bitmap->topDown_ = topDown;
  bitmap->isDibSection_ = isDibSection;
  bitmap->stride_ = static_cast<std::size_t>(stride);
  bitmap->size_ = static_cast<std::size_t>(size);
  // make_unique_for_overwrite leaves the bytes unset, so Contents::Uninitialised costs no writes,
  // and Zeroed writes each byte once.
  bitmap->bits_ = std::make_unique_for_overwrite<std::uint8_t[]>(bitmap->size_);
  // A large bitmap is written whole at once, clearing or filling it: in large
  // pages, most of its page faults are spared.
  const std::span<std::uint8_t> bits(bitmap->bits_.get(), bitmap->size_);
  mem::PreferLargePages(bits);
  if (contents == Contents::Zeroed) std::fill(bits.begin(), bits.end(), std::uint8_t{0});
  if (bitsPerPixel <= 8) {
    // Holds 1 << bitsPerPixel entries: 2, 16 or 256. They start default-initialised, and on 1-bit
    // bitmaps entry 1 is set to full intensity on all three colours.
    bitmap->palette_.resize(std::size_t{1} << bitsPerPixel);
    if (bitsPerPixel == 1) bitmap->palette_[1] = RgbQuad{0xFF, 0xFF, 0xFF, 0};
  }
  return bitmap;
}

std::unique_ptr<Bitmap> Bitmap::Clone() const {
  // Uninitialised, because every byte is copied over next. The copy's selectedInto_ and
  // stockOwner_ stay null.
  auto copy = Create(width_, height_, bitsPerPixel_, topDown_, isDibSection_, Contents::Uninitialised);
  if (copy == nullptr) return nullptr;
  std::copy_n(bits_.get(), size_, copy->bits_.get());
  copy->palette_ = palette_;
  return copy;
}

Bitmap::~Bitmap() {
  // Lets the context drop its pointer to this bitmap before the memory goes away.
  if (selectedInto_ != nullptr) selectedInto_->ForgetBitmap(this);
}

std::uint32_t Bitmap::Pixel(std::int32_t x, std::int32_t y) const {
  // The depth test guarantees that x * 4 plus four bytes stays inside the row.
  if (bitsPerPixel_ != 32 || x < 0 || x >= width_ || y < 0 || y >= height_) return 0;
  return raster::LoadWord(Row(y).data() + static_cast<std::size_t>(x) * 4);
}

void Bitmap::SetPixelWord(std::int32_t x, std::int32_t y, std::uint32_t word) {
  if (bitsPerPixel_ != 32 || x < 0 || x >= width_ || y < 0 || y >= height_) return;
  raster::StoreWord(Row(y).data() + static_cast<std::size_t>(x) * 4, word);
}

void Bitmap::Fill(std::uint32_t word) {
  if (bitsPerPixel_ != 32) return;
  // Row by row with stores only: copying a first row would load as much as it stores.
  for (std::int32_t y = 0; y < height_; ++y) raster::FillWords(Row(y).data(), static_cast<std::size_t>(width_), word);
}

}  // namespace wl::gdi
