#pragma once
#include <cstdint>
#include <vector>

#include "platform/gdi/dib_types.h"
#include "platform/gdi/geometry.h"
#include "platform/gdi/gdi_object.h"

namespace wl::gdi {

// A set of pixels kept as bands: runs of rows [top, bottom) that share the
// same horizontal runs. Bands are sorted, never overlap, and two touching
// bands never have equal runs (they are merged), so equal pixel sets have
// equal representations.
class Region final : public GdiObject {
 public:
  // One row's run of pixels, [left, right).
  struct Span {
    std::int32_t y = 0;  // one row
    std::int32_t left = 0;
    std::int32_t right = 0;  // exclusive
  };
  struct Run {
    std::int32_t left = 0;
    std::int32_t right = 0;  // exclusive
    friend bool operator==(const Run&, const Run&) = default;
  };
  struct Band {
    std::int32_t top = 0;
    std::int32_t bottom = 0;  // exclusive
    std::vector<Run> runs;    // sorted, disjoint, not touching
    friend bool operator==(const Band&, const Band&) = default;
  };

  Region() = default;
  // Empty when the rectangle is empty or inverted.
  explicit Region(Rect rect);
  // Any spans, in any order, overlapping or not; empty ones are dropped.
  explicit Region(std::vector<Span> spans);
  // Any bands, in any order; they are normalised.
  explicit Region(std::vector<Band> bands);

  ObjectType Type() const override { return ObjectType::Region; }

  bool Contains(std::int32_t x, std::int32_t y) const;
  Rect Bounds() const;  // {0, 0, 0, 0} when empty
  RegionKind Kind() const;
  bool IsEmpty() const { return bands_.empty(); }
  const std::vector<Band>& Bands() const { return bands_; }
  // One span per row and run, sorted by row, then by left edge. Meant for
  // small regions: a tall band gives one span per row.
  std::vector<Span> Spans() const;
  // The region as rectangles, rows with equal spans merged.
  std::vector<Rect> Rectangles() const;

  // The platform keeps a rounded rectangle's rows as separate rectangles and
  // reports it as complex even when its pixels form one rectangle.
  void ReportAsComplex() { reportsComplex_ = !bands_.empty(); }

  // Replaces this region's pixels with a combined with b (b unused for Copy);
  // this may be a or b. Returns the new kind.
  RegionKind Combine(const Region& a, const Region& b, RegionCombine mode);
  void CopyFrom(const Region& other);

  friend bool operator==(const Region& a, const Region& b) { return a.bands_ == b.bands_; }

 private:
  void SetBands(std::vector<Band> bands);

  std::vector<Band> bands_;
  bool reportsComplex_ = false;
};

inline bool operator==(const Region::Span& a, const Region::Span& b) {
  return a.y == b.y && a.left == b.left && a.right == b.right;
}

}  // namespace wl::gdi
