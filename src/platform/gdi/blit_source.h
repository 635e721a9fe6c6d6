#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/dib_format.h"

namespace wl::gdi {

// Read access to a blit's source bitmap as 32-bit words, whatever its depth.
// When the source is also the destination it reads from a private copy, so
// that writing the destination never changes what is read.
class BlitSource {
 public:
  BlitSource(const Bitmap& source, const Bitmap* destination);

  std::int32_t Width() const { return bitmap_->Width(); }
  std::int32_t Height() const { return bitmap_->Height(); }
  // The words of visual row y (inside the bitmap); valid until the next call.
  const std::uint32_t* Row(std::int32_t y);
  // The same words as bytes, four per pixel: a 32-bit source's own row
  // memory (no copy), others decoded as Row does.
  const std::uint8_t* RowBytes(std::int32_t y);

 private:
  std::unique_ptr<Bitmap> copy_;
  const Bitmap* bitmap_;
  PixelFormat format_;
  std::vector<std::uint32_t> row_;
  std::int32_t decodedRow_ = -1;
};

// One axis of a stretch: which source index each destination index samples.
// Indices are relative to the normalised rectangles; a mirrored axis maps
// the destination's first index to the source's far end.
class StretchAxis {
 public:
  enum class Direction { Horizontal, Vertical };
  // sourceLength and destinationLength are positive; mirrored flips the order.
  StretchAxis(std::int64_t sourceLength, std::int64_t destinationLength, bool mirrored, Direction direction);

  std::int64_t SourceLength() const { return s_; }
  // The nearest source index for destination index i.
  std::int64_t Sample(std::int64_t i) const;
  // Source indices [first, last) that fall on destination index i when shrinking
  // (the sample included); the sample alone when enlarging.
  void Run(std::int64_t i, std::int64_t& first, std::int64_t& last) const;
  // Source indices whose centres lie in destination pixel i's footprint, or the sample alone.
  void Footprint(std::int64_t i, std::int64_t& first, std::int64_t& last) const;

 private:
  std::int64_t Logical(std::int64_t i) const { return mirrored_ ? d_ - 1 - i : i; }
  std::int64_t s_;
  std::int64_t d_;
  bool mirrored_;
  Direction direction_;
};

// A rectangle given by a corner and signed extents, normalised: negative
// extents run from the corner backwards, the corner pixel included.
struct SignedRect {
  std::int64_t left, top, width, height;
  bool mirrorX, mirrorY;
  static SignedRect From(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
    SignedRect r{x, y, w < 0 ? -w : w, h < 0 ? -h : h, w < 0, h < 0};
    if (w < 0) r.left = x + w + 1;
    if (h < 0) r.top = y + h + 1;
    return r;
  }
};

}  // namespace wl::gdi
