#pragma once
// The pixel sets of metafile clipping and region records: bands of rows
// [top, bottom) that share one list of sorted, disjoint, non-touching spans
// [left, right). Bands are sorted and never overlap, and two touching bands
// never have equal spans, so equal sets have equal forms (the form QRegion
// keeps too). Copies share their data, so saving a device context's clip
// costs nothing.
//
// Every operation is linear in the spans it reads and writes and counts them
// on a Meter; one that passes the meter's allowance, or whose result would
// have more than kMaxSpans spans, gives no region.
#include <QPainterPath>
#include <QRect>
#include <QRegion>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/gdi/dib_types.h"

namespace wl::gdi {

class BandRegion {
 public:
  // Both are trivial types, so that arrays of them are copied as bytes.
  struct Span {
    std::int32_t left;
    std::int32_t right;  // exclusive
    friend bool operator==(const Span&, const Span&) = default;
  };
  struct Band {
    std::int32_t top;
    std::int32_t bottom;  // exclusive
    std::uint32_t begin;  // the band's spans: [begin, end) of Spans()
    std::uint32_t end;
  };
  // The combine modes of regions; Copy takes the second region as it is.
  using Op = RegionCombine;

  static constexpr std::size_t kMaxSpans = std::size_t{1} << 18;

  // Spans and bands copied in bulk, as they are, cost this many times less
  // than a span read or written by a combine.
  static constexpr std::int64_t kCopiedPerSpan = 2;
  // What each operation, and each region made of one rectangle, costs as
  // well, in spans: its allocations and its setup.
  static constexpr std::int64_t kOperationSpans = 32;

  // The spans an operation reads and writes, against an allowance.
  class Meter {
   public:
    explicit Meter(std::int64_t allowance) : allowance_(allowance) {}
    // False once the spans counted pass the allowance.
    bool Take(std::int64_t spans) {
      used_ += spans;
      return Used() <= allowance_;
    }
    // The same for spans and bands copied in bulk.
    bool TakeCopied(std::int64_t copied) {
      copied_ += copied;
      return Used() <= allowance_;
    }
    std::int64_t Used() const { return used_ + (copied_ + kCopiedPerSpan - 1) / kCopiedPerSpan; }

   private:
    std::int64_t allowance_;
    std::int64_t used_ = 0;
    std::int64_t copied_ = 0;
  };

  BandRegion() = default;
  // Empty when the rectangle is.
  explicit BandRegion(const QRect& rect);

  // The union of rectangles in any order, overlapping or not.
  static std::optional<BandRegion> FromRects(std::span<const QRect> rects, Meter& meter);
  // The same for the rectangles of a QRegion.
  static std::optional<BandRegion> FromQRegion(const QRegion& region, Meter& meter);
  // The pixels of path's odd-even fill with its points rounded to whole
  // pixels, all subpaths in one scan conversion: the pixels QRegion gives
  // each polygon of QPainterPath::toFillPolygons, united. The scan covers
  // every row the path does, so a path that reaches more than margin pixels
  // beyond window is first cut to the window (a few pixels wider); its
  // edges that cross the window may then land a pixel apart.
  static std::optional<BandRegion> FromPath(const QPainterPath& path, const QRect& window, int margin, Meter& meter);
  // FromPath in two steps: the one polygon, with integer points, that is
  // scanned (subpaths flattened, cut, joined), and the pixels of its
  // odd-even fill.
  static QPolygon PathPolygon(const QPainterPath& path, const QRect& window, int margin);
  static std::optional<BandRegion> FromPolygon(const QPolygon& polygon, Meter& meter);
  // Whether path reaches more than margin beyond window, and so is cut to
  // CutWindow(window).
  static bool Reaches(const QPainterPath& path, const QRect& window, int margin);
  static QRectF CutWindow(const QRect& window);
  static std::optional<BandRegion> Combine(const BandRegion& a, const BandRegion& b, Op op, Meter& meter);
  // The same with the region of one rectangle; the bands wholly above or
  // below its rows are copied in bulk (or dropped), and only those of its
  // rows are combined.
  static std::optional<BandRegion> CombineRect(const BandRegion& a, const QRect& rect, Op op, Meter& meter);

  bool IsEmpty() const { return data_ == nullptr; }
  std::size_t SpanCount() const { return data_ ? data_->spans.size() : 0; }
  std::span<const Band> Bands() const;
  std::span<const Span> SpansOf(const Band& band) const;
  QRect Bounds() const;  // empty when the region is
  bool Contains(std::int32_t x, std::int32_t y) const;
  // The region as one rectangle per span of each band.
  QRegion ToQRegion() const;
  std::vector<QRect> Rects() const;
  // Whether this is a copy of other (equal, without comparing).
  bool SharesDataWith(const BandRegion& other) const { return data_ == other.data_; }

  friend bool operator==(const BandRegion& a, const BandRegion& b);

 private:
  struct Data {
    std::vector<Band> bands;
    std::vector<Span> spans;
    QRect bounds;
  };
  class Builder;
  // Combines the rows of bandsA, bands of a, with those of bandsB, bands of
  // b, into out; false past the meter or kMaxSpans.
  static bool MergeBands(const BandRegion& a, std::span<const Band> bandsA, const BandRegion& b,
                         std::span<const Band> bandsB, Op op, Meter& meter, Builder& out);
  explicit BandRegion(std::shared_ptr<const Data> data) : data_(std::move(data)) {}

  std::shared_ptr<const Data> data_;  // null when empty
};

}  // namespace wl::gdi
