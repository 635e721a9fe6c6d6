/*
 * Reads a blit's source as 32-bit words, caching one decoded row at a time, and maps destination
 * indices of a stretch axis to source indices. StretchAxis works in 128-bit integers with exact
 * floor and ceiling division, after Logical has flipped mirrored indices.
 */
#include "platform/gdi/blit_source.h"

#include <algorithm>

#include "platform/gdi/wide_int.h"

namespace wl::gdi {

BlitSource::BlitSource(const Bitmap& source, const Bitmap* destination)
    : bitmap_(&source), format_(PixelFormat::FromBitmap(source)) {
  if (&source == destination) {
    copy_ = source.Clone();
    bitmap_ = copy_.get();
  }
  row_.resize(static_cast<std::size_t>(bitmap_->Width()));
}

const std::uint32_t* BlitSource::Row(std::int32_t y) {
  // decodedRow_ starts at -1, so the first call always decodes; asking again for the same row
  // reuses the buffer.
  if (y != decodedRow_) {
    format_.DecodeRow(bitmap_->Row(y), 0, bitmap_->Width(), row_.data());
    decodedRow_ = y;
  }
  return row_.data();
}

const std::uint8_t* BlitSource::RowBytes(std::int32_t y) {
  if (bitmap_->BitsPerPixel() == 32) return bitmap_->Row(y).data();
  return reinterpret_cast<const std::uint8_t*>(Row(y));
}

StretchAxis::StretchAxis(std::int64_t sourceLength, std::int64_t destinationLength, bool mirrored,
                         Direction direction)
    : s_(sourceLength), d_(destinationLength), mirrored_(mirrored), direction_(direction) {}

std::int64_t StretchAxis::Sample(std::int64_t i) const {
  const Int128 li = Logical(i);
  const Int128 s = s_;
  const Int128 d = d_;
  // When enlarging, s 2 and d 4 give the samples 0, 0, 1, 1.
  if (d > s) return static_cast<std::int64_t>(FloorDiv((2 * li + 1) * s - 1, 2 * d));
  // Vertical rounds li s / d half up from the top, horizontal from the right end, so s 4 and d 2
  // sample rows 0, 2 but columns 1, 3.
  if (direction_ == Direction::Vertical) return static_cast<std::int64_t>(FloorDiv(2 * li * s + d, 2 * d));
  return static_cast<std::int64_t>(s - 1 - FloorDiv(2 * (d - 1 - li) * s + d, 2 * d));
}

void StretchAxis::Run(std::int64_t i, std::int64_t& first, std::int64_t& last) const {
  first = Sample(i);
  last = first + 1;
  if (d_ >= s_) return;
  // The runs split the source where destination edges k fall, rounded: k s / d
  // from the top, or from the right, as the axis's samples are.
  const Int128 li = Logical(i);
  const auto edge = [&](Int128 k) { return FloorDiv(2 * k * s_ + d_, 2 * Int128{d_}); };
  if (direction_ == Direction::Vertical) {
    first = static_cast<std::int64_t>(edge(li));
    last = static_cast<std::int64_t>(edge(li + 1));
  } else {
    // With s 5 and d 2 the vertical runs are [0, 3) and [3, 5), the horizontal ones [0, 2) and [2,
    // 5).
    first = static_cast<std::int64_t>(s_ - edge(d_ - li));
    last = static_cast<std::int64_t>(s_ - edge(d_ - 1 - li));
  }
}

void StretchAxis::Footprint(std::int64_t i, std::int64_t& first, std::int64_t& last) const {
  const Int128 li = Logical(i);
  // Centres sx + 1/2 in [li s / d, (li + 1) s / d): sx in [ceil(li s / d - 1/2), ceil((li + 1) s / d - 1/2)).
  first = static_cast<std::int64_t>(CeilDiv(2 * li * s_ - d_, 2 * Int128{d_}));
  last = static_cast<std::int64_t>(CeilDiv(2 * (li + 1) * s_ - d_, 2 * Int128{d_}));
  // An enlarging axis can have no centre inside a pixel: s 2, d 4, li 0 gives the empty [0, 0), so
  // the sample stands in.
  if (first >= last) {
    first = Sample(i);
    last = first + 1;
  }
}

}  // namespace wl::gdi
