#pragma once
// The arithmetic of a stretched blit, shared by every caller that copies
// pixels the way StretchBlt does: which destination pixels a blit paints,
// which source pixels each one takes, and how a stretch mode combines them.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/gdi/blit_source.h"
#include "platform/gdi/dib_types.h"

namespace wl::gdi {

// How a destination pixel is made from the source pixels that fall on it:
// the one sample, their AND (BLACKONWHITE shrinks), their OR (WHITEONBLACK
// shrinks), or their average (HALFTONE).
enum class StretchKernel { Nearest, And, Or, Average };

// The kernel of a stretch in mode from a source of sourceWidth x
// sourceHeight to a destination of the given size (all positive).
StretchKernel KernelFor(StretchMode mode, std::int64_t sourceWidth, std::int64_t sourceHeight,
                        std::int64_t destinationWidth, std::int64_t destinationHeight);

// One axis of a blit: for each destination index from Begin() on, the
// source indices [first, last) it takes, clipped to the source; empty where
// the source has nothing there. Destination indices at either end that take
// nothing are left out.
class AxisMap {
 public:
  // The destination span of destLength from destStart, seen through the
  // window [windowBegin, windowEnd), sampling a source span from
  // sourceStart in a source of sourceLimit indices.
  AxisMap(const StretchAxis& axis, StretchKernel kernel, std::int64_t destStart, std::int64_t destLength,
          std::int64_t windowBegin, std::int64_t windowEnd, std::int64_t sourceStart, std::int64_t sourceLimit);

  std::int64_t Begin() const { return begin_; }
  std::size_t Size() const { return first_.size(); }
  bool Empty() const { return first_.empty(); }
  bool Has(std::size_t i) const { return first_[i] < last_[i]; }
  std::int32_t First(std::size_t i) const { return first_[i]; }
  std::int32_t Last(std::size_t i) const { return last_[i]; }
  // Whether the indices take one source index each, one after another.
  bool OneToOne() const;
  // How many source indices the destination indices take together.
  std::int64_t SourceCount() const;
  // The source indices that any destination index takes, ascending, each once.
  std::vector<std::int32_t> Sources() const;
  // Renames every source index by its place in sources (from Sources()).
  void ToPlaces(std::span<const std::int32_t> sources);

 private:
  std::int64_t begin_ = 0;
  std::vector<std::int32_t> first_;
  std::vector<std::int32_t> last_;
};

// Makes destination rows of a stretch from source rows by a kernel. Rows
// give source row sy as words indexed by source column: Row(sy) returns a
// pointer to them.
class StretchCombiner {
 public:
  StretchCombiner(StretchKernel kernel, const AxisMap& columns)
      : kernel_(kernel), columns_(columns), bits_(columns.Size()), sums_(columns.Size()), counts_(columns.Size()) {}

  // The words of the destination row that takes source rows [firstRow,
  // lastRow) (not empty), at every column that has a source; the other
  // columns of out are left as they are.
  template <class Rows>
  void Row(std::int32_t firstRow, std::int32_t lastRow, Rows& rows, std::uint32_t* out);

 private:
  template <class Rows>
  void Combine(std::int32_t firstRow, std::int32_t lastRow, Rows& rows);

  StretchKernel kernel_;
  const AxisMap& columns_;
  std::vector<std::uint32_t> bits_;
  std::vector<std::array<std::uint64_t, 4>> sums_;
  std::vector<std::uint64_t> counts_;
};

template <class Rows>
void StretchCombiner::Row(std::int32_t firstRow, std::int32_t lastRow, Rows& rows, std::uint32_t* out) {
  const std::size_t count = columns_.Size();
  if (kernel_ == StretchKernel::Nearest) {
    const std::uint32_t* row = rows.Row(firstRow);
    for (std::size_t i = 0; i < count; ++i) {
      if (columns_.Has(i)) out[i] = row[columns_.First(i)];
    }
    return;
  }
  Combine(firstRow, lastRow, rows);
  for (std::size_t i = 0; i < count; ++i) {
    if (!columns_.Has(i)) continue;
    std::uint32_t w = bits_[i];
    if (kernel_ == StretchKernel::Average) {
      w = 0;
      const std::uint64_t n = counts_[i];
      for (int c = 0; c < 4; ++c) w |= static_cast<std::uint32_t>((sums_[i][std::size_t(c)] + n / 2) / n) << (8 * c);
    }
    out[i] = w;
  }
}

template <class Rows>
void StretchCombiner::Combine(std::int32_t firstRow, std::int32_t lastRow, Rows& rows) {
  const std::size_t count = columns_.Size();
  std::fill(bits_.begin(), bits_.end(), kernel_ == StretchKernel::And ? 0xFFFFFFFFu : 0u);
  std::fill(sums_.begin(), sums_.end(), std::array<std::uint64_t, 4>{});
  std::fill(counts_.begin(), counts_.end(), 0);
  for (std::int32_t sy = firstRow; sy < lastRow; ++sy) {
    const std::uint32_t* row = rows.Row(sy);
    for (std::size_t i = 0; i < count; ++i) {
      for (std::int32_t sx = columns_.First(i); sx < columns_.Last(i); ++sx) {
        const std::uint32_t w = row[sx];
        if (kernel_ == StretchKernel::And) {
          bits_[i] &= w;
        } else if (kernel_ == StretchKernel::Or) {
          bits_[i] |= w;
        } else {
          for (int c = 0; c < 4; ++c) sums_[i][std::size_t(c)] += (w >> (8 * c)) & 0xFFu;
          ++counts_[i];
        }
      }
    }
  }
}

}  // namespace wl::gdi
