#pragma once
// Lets a drawing call through a clip of many spans run with only a rectangle
// as the painter's clip: the pixels of the call's area that lie outside the
// clip are kept before the call and put back after it, row by row, at a
// cost in proportion to that area.
//
// The scratch image holds the target's pixels with alpha kUnpaintedAlpha
// until something paints them (alpha 255). A painted pixel that is kept goes
// to the target, where the end of the playback would put it anyway, so that
// keeping a pixel takes one bit: whether it was painted.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/gdi/bitmap.h"
#include "platform/picture/band_region.h"

namespace wl::gdi {

// The alpha of scratch pixels that no drawing call has painted.
inline constexpr int kUnpaintedAlpha = 254;

class OutsideClipPixels {
 public:
  // area is in target pixels, within the scratch image, whose top left pixel
  // is origin in the target.
  // Keeps nothing yet.
  OutsideClipPixels(QImage& scratch, Bitmap& target, QPoint origin, const BandRegion& clip, const QRect& area);
  OutsideClipPixels(const OutsideClipPixels&) = delete;
  OutsideClipPixels& operator=(const OutsideClipPixels&) = delete;

  // Keeps the pixels; Restore puts them back into the scratch image.
  void Keep();
  void Restore();
  // The pixels of the area outside the clip, counted band by band.
  std::int64_t Count() const;

 private:
  // Calls row(y, gaps) for each row y of the area, from the top down, with
  // the runs [left, right) of the row that lie outside the clip.
  template <class Row>
  void ForEachOutsideRow(Row row) const;
  // The same once for each band of rows [top, bottom): rows(top, bottom, gaps).
  template <class Rows>
  void ForEachOutsideBand(Rows rows) const;

  QImage& scratch_;
  Bitmap& target_;
  QPoint origin_;
  const BandRegion& clip_;
  QRect area_;
  std::vector<std::uint64_t> painted_;  // a bit for each pixel kept, in the order visited
};

}  // namespace wl::gdi
