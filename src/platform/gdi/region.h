#pragma once
#include <cstdint>
#include <vector>

#include "platform/gdi/dib_types.h"
#include "platform/gdi/geometry.h"
#include "platform/gdi/gdi_object.h"

namespace wl::gdi {

// A set of pixels kept as horizontal spans, one band of rows at a time.
class Region final : public GdiObject {
 public:
  struct Span {
    std::int32_t y = 0;  // one row
    std::int32_t left = 0;
    std::int32_t right = 0;  // exclusive
  };

  Region() = default;
  explicit Region(Rect rect);
  explicit Region(std::vector<Span> spans);

  ObjectType Type() const override { return ObjectType::Region; }

  bool Contains(std::int32_t x, std::int32_t y) const;
  Rect Bounds() const;
  RegionKind Kind() const;
  bool IsEmpty() const { return spans_.empty(); }
  // Sorted by row, then by left edge; spans of one row never overlap.
  const std::vector<Span>& Spans() const { return spans_; }
  // The region as rectangles, rows with equal spans merged.
  std::vector<Rect> Rectangles() const;

  friend bool operator==(const Region& a, const Region& b) { return a.spans_ == b.spans_; }

 private:
  std::vector<Span> spans_;
};

inline bool operator==(const Region::Span& a, const Region::Span& b) {
  return a.y == b.y && a.left == b.left && a.right == b.right;
}

}  // namespace wl::gdi
