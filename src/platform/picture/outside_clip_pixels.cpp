/*
 * Finds, for each band of rows of the area, the runs of columns the clip leaves out, by walking
 * the clip's bands and spans once. Keep, Restore and Count all use that walk, top down and left to
 * right. Keep and Restore therefore visit the outside pixels in the same order, so the counter
 * next names the same pixel in both. Keep must run first: it sizes the painted bits that Restore
 * reads. Keep sends painted pixels to the target and records one bit each. Restore rebuilds the
 * scratch pixels from the target's colour and that bit.
 */
#include "platform/picture/outside_clip_pixels.h"

#include <algorithm>

namespace wl::gdi {

template <class Rows>
void OutsideClipPixels::ForEachOutsideBand(Rows rows) const {
  using Band = BandRegion::Band;
  using Span = BandRegion::Span;
  const std::span<const Band> bands = clip_.Bands();
  const int left = area_.left();
  const int right = area_.left() + area_.width();
  const int bottom = area_.top() + area_.height();
  // Skips bands whose bottom is at or above the area's top.
  auto band = std::upper_bound(bands.begin(), bands.end(), area_.top(),
                               [](int y, const Band& b) { return y < b.bottom; });
  std::vector<Span> gaps;  // the same for every row of a band
  int end = bottom;
  for (int y = area_.top(); y < bottom; y = end) {
    gaps.clear();
    end = bottom;
    // No band covers y, so the whole row is outside the clip down to the next band's top (or the
    // area's bottom).
    if (band == bands.end() || band->top > y) {
      gaps.push_back(Span{left, right});
      if (band != bands.end()) end = std::min(end, band->top);
    } else {
      const std::span<const Span> spans = clip_.SpansOf(*band);
      // Starts at the first span ending right of left; e.g. area columns [0,10) with spans [2,4)
      // and [6,8) give gaps [0,2), [4,6) and [8,10).
      auto span = std::upper_bound(spans.begin(), spans.end(), left, [](int x, const Span& s) { return x < s.right; });
      int x = left;
      for (; span != spans.end() && span->left < right; ++span) {
        if (span->left > x) gaps.push_back(Span{x, span->left});
        // max keeps x from moving left when a span starts before the area or before x.
        x = std::max(x, span->right);
      }
      if (x < right) gaps.push_back(Span{x, right});
      end = std::min(end, band->bottom);
      ++band;
    }
    rows(y, end, std::span<const Span>(gaps));
  }
}

template <class Row>
void OutsideClipPixels::ForEachOutsideRow(Row row) const {
  ForEachOutsideBand([&](int top, int bottom, std::span<const BandRegion::Span> gaps) {
    for (int y = top; y < bottom; ++y) row(y, gaps);
  });
}

OutsideClipPixels::OutsideClipPixels(QImage& scratch, Bitmap& target, QPoint origin, const BandRegion& clip,
                                     const QRect& area)
    : scratch_(scratch), target_(target), origin_(origin), clip_(clip), area_(area) {}

void OutsideClipPixels::Keep() {
  // One bit per outside pixel, in 64-bit words: 100 pixels take 2 words.
  painted_.assign((static_cast<std::size_t>(Count()) + 63) / 64, 0);
  std::size_t next = 0;
  ForEachOutsideRow([&](int y, std::span<const BandRegion::Span> gaps) {
    // Shifted by origin so that indexing with a target column x reads scratch column x - origin.x.
    const auto* in = reinterpret_cast<const QRgb*>(scratch_.constScanLine(y - origin_.y())) - origin_.x();
    std::uint8_t* out = target_.Row(y).data();
    for (const BandRegion::Span& gap : gaps) {
      for (int x = gap.left; x < gap.right; ++x, ++next) {
        // An unpainted pixel needs no copy: the scratch image started as the target's pixels, so
        // the target already holds its colour.
        if (qAlpha(in[x]) == kUnpaintedAlpha) continue;
        painted_[next / 64] |= std::uint64_t{1} << (next % 64);
        std::uint8_t* p = out + static_cast<std::size_t>(x) * 4;
        p[0] = static_cast<std::uint8_t>(qBlue(in[x]));
        p[1] = static_cast<std::uint8_t>(qGreen(in[x]));
        p[2] = static_cast<std::uint8_t>(qRed(in[x]));
        // Stored as blue, green and red bytes with the fourth byte 0.
        p[3] = 0;
      }
    }
  });
}

std::int64_t OutsideClipPixels::Count() const {
  std::int64_t count = 0;
  ForEachOutsideBand([&](int top, int bottom, std::span<const BandRegion::Span> gaps) {
    for (const BandRegion::Span& gap : gaps) count += std::int64_t{bottom - top} * (gap.right - gap.left);
  });
  return count;
}

void OutsideClipPixels::Restore() {
  std::size_t next = 0;
  ForEachOutsideRow([&](int y, std::span<const BandRegion::Span> gaps) {
    auto* out = reinterpret_cast<QRgb*>(scratch_.scanLine(y - origin_.y())) - origin_.x();
    const std::uint8_t* in = target_.Row(y).data();
    for (const BandRegion::Span& gap : gaps) {
      for (int x = gap.left; x < gap.right; ++x, ++next) {
        const std::uint8_t* p = in + static_cast<std::size_t>(x) * 4;
        const bool painted = ((painted_[next / 64] >> (next % 64)) & 1) != 0;
        // Painted pixels return with alpha 255 and the rest with kUnpaintedAlpha, as Keep found
        // them.
        out[x] = qRgba(p[2], p[1], p[0], painted ? 255 : kUnpaintedAlpha);
      }
    }
  });
}

}  // namespace wl::gdi
