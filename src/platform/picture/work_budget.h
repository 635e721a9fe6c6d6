#pragma once
// The budget of work of one metafile playback. A few bytes of records can
// ask for any amount of drawing (a page-sized rectangle is 24 bytes), so a
// playback may do a fixed multiple of its rectangle's area, counted in
// painted pixels, with the edges an outline crosses on each pixel row,
// costlier pixels, decoded bitmaps and region spans at their own rates. A
// call that does not fit in what is left does nothing and spends the
// budget; what was drawn before stays.
#include <QPainterPath>
#include <QPen>
#include <QPolygon>
#include <QRect>
#include <QRectF>
#include <cstdint>

namespace wl::gdi {

class WorkBudget {
 public:
  // Work, measured against painting a pixel: a pixel of a raster operation,
  // of a colour triangle (each computed on its own) or of a colour ramp, and
  // a span of a region read or written, a pixel outside a clip kept over a
  // drawing call and put back, and a pixel filled from a pattern brush's
  // bitmap or a hatch.
  static constexpr std::int64_t kRasterOpPixelWork = 16;
  static constexpr std::int64_t kShadedPixelWork = 64;
  static constexpr std::int64_t kRampPixelWork = 6;
  // The last three are the measured time of their unit over that of a pixel
  // painted on the largest page (bench/region_work_bench), rounded up.
  static constexpr std::int64_t kRegionSpanWork = 16;
  static constexpr std::int64_t kKeptPixelWork = 20;
  static constexpr std::int64_t kPatternPixelWork = 6;
  // Work on geometry, wherever it lies: a line that flattening a curve
  // makes, a segment that the stroker outlines with its join (one that a
  // one-pixel pen draws), a dash it cuts, an edge of a polygon scanned
  // into a region, and an edge of a filled outline (which the paint engine
  // maps and sorts wherever it lies). Each takes about 0.3 ns a unit or less
  // (bench/geometry_work_bench), so that a playback of the smallest budget
  // does not pass about a second.
  static constexpr std::int64_t kFlatSegmentWork = 32;
  static constexpr std::int64_t kStrokeSegmentWork = 1024;
  static constexpr std::int64_t kOnePixelSegmentWork = 64;
  static constexpr std::int64_t kDashWork = 1024;
  static constexpr std::int64_t kScanEdgeWork = 16;
  static constexpr std::int64_t kFillEdgeWork = 64;

  // The budget of a playback onto dest (target pixels); none when dest is empty.
  explicit WorkBudget(const QRect& dest);

  // Takes work from the budget: false, and the budget spent, when it does not fit.
  bool Afford(std::int64_t work);
  void Spend() { spent_ = true; }
  bool Spent() const { return spent_; }
  // The work left, 0 when spent.
  std::int64_t Left() const { return spent_ ? 0 : left_; }

  // A work estimate as a whole number, at most cap (also for NaN).
  static std::int64_t Capped(double work, std::int64_t cap);
  std::int64_t DestArea() const { return std::int64_t{dest_.width()} * dest_.height(); }
  // The pixels of box (target pixels) within the destination, edges included.
  std::int64_t AreaWork(const QRectF& box) const;
  // The work of filling the outline path, and of stroking it with pen.
  std::int64_t FillWork(const QPainterPath& path) const;
  std::int64_t StrokeWork(const QPainterPath& path, const QPen& pen) const;
  // The work of the stroker on every segment of path, inside the
  // destination or not: the lines of its flattened curves, their joins and
  // the dashes on them. A one-pixel pen draws lines one by one.
  static std::int64_t StrokerWork(const QPainterPath& path, const QPen& pen);
  // The lines that flattening path's curves makes, estimated from their
  // control points, at kFlatSegmentWork each.
  static std::int64_t FlattenWork(const QPainterPath& path);
  // The lines of flattening one cubic.
  static double CurveLines(QPointF a, QPointF c1, QPointF c2, QPointF b);
  // The work of scan converting the closed polygon over the destination and
  // margin rows above and below it.
  std::int64_t PolygonScanWork(const QPolygon& polygon, int margin) const;

 private:
  // The work of scan converting the edges of path over the rows of dest,
  // each edge counting edgeCount times and reach rows further up and down.
  std::int64_t EdgeWork(const QPainterPath& path, double reach, int edgeCount) const;
  // The same over the rows [top, top + rows).
  std::int64_t EdgeWork(const QPainterPath& path, double reach, int edgeCount, int top, int rows) const;

  QRect dest_;
  std::int64_t left_ = 0;
  bool spent_ = false;
};

}  // namespace wl::gdi
