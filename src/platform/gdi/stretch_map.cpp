/*
 * Works out the arithmetic of a stretched blit. KernelFor picks how source pixels combine for a
 * mode and size pair. AxisMap turns one axis into a range of source indices, clipped to the
 * source, for each visible destination index. A caller builds one map per axis and queries it;
 * ToPlaces must be given the vector that Sources returned from the same map.
 */
#include "platform/gdi/stretch_map.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace wl::gdi {

StretchKernel KernelFor(StretchMode mode, std::int64_t sourceWidth, std::int64_t sourceHeight,
                        std::int64_t destinationWidth, std::int64_t destinationHeight) {
  // Equal sizes copy pixel for pixel in every mode, even HALFTONE. Otherwise shrinking either
  // axis, as in 100 x 100 to 50 x 200, picks AND or OR for the two monochrome modes.
  if (sourceWidth == destinationWidth && sourceHeight == destinationHeight) return StretchKernel::Nearest;
  const bool shrinking = destinationWidth < sourceWidth || destinationHeight < sourceHeight;
  switch (mode) {
    case StretchMode::BlackOnWhite:
      return shrinking ? StretchKernel::And : StretchKernel::Nearest;
    case StretchMode::WhiteOnBlack:
      return shrinking ? StretchKernel::Or : StretchKernel::Nearest;
    case StretchMode::Halftone:
      return StretchKernel::Average;
    case StretchMode::ColorOnColor:
      break;
  }
  return StretchKernel::Nearest;
}

AxisMap::AxisMap(const StretchAxis& axis, StretchKernel kernel, std::int64_t destStart, std::int64_t destLength,
                 std::int64_t windowBegin, std::int64_t windowEnd, std::int64_t sourceStart,
                 std::int64_t sourceLimit) {
  // The visited destination indices are the overlap of the destination span and the window. When
  // they do not overlap, the loop never runs.
  const std::int64_t begin = std::max(destStart, windowBegin);
  const std::int64_t end = std::min(destStart + destLength, windowEnd);
  begin_ = begin;
  // A source span wholly outside the source gives nothing to visit.
  if (sourceStart >= sourceLimit || sourceStart + axis.SourceLength() <= 0) return;
  for (std::int64_t d = begin; d < end; ++d) {
    std::int64_t first = 0;
    std::int64_t last = 0;
    const std::int64_t i = d - destStart;
    if (kernel == StretchKernel::Nearest) {
      first = axis.Sample(i);
      last = first + 1;
    } else if (kernel == StretchKernel::Average) {
      axis.Footprint(i, first, last);
    } else {
      axis.Run(i, first, last);
    }
    // Axis ranges are relative to the source span. Shifted by sourceStart and clamped to [0,
    // sourceLimit], a range that reaches before 0 or past the limit is cut, possibly to nothing.
    first = std::clamp<std::int64_t>(sourceStart + first, 0, sourceLimit);
    last = std::clamp<std::int64_t>(sourceStart + last, 0, sourceLimit);
    // Leading indices that take nothing move begin_ forward, so entry 0 is the first that takes
    // something. Later empty ones stay with first == last so Has(i) is false, and trailing ones
    // are popped below.
    if (first >= last && first_.empty()) {
      ++begin_;
      continue;
    }
    first_.push_back(static_cast<std::int32_t>(first));
    last_.push_back(static_cast<std::int32_t>(std::max(first, last)));
  }
  while (!first_.empty() && first_.back() >= last_.back()) {
    first_.pop_back();
    last_.pop_back();
  }
}

bool AxisMap::OneToOne() const {
  for (std::size_t i = 0; i < first_.size(); ++i) {
    // Entries must run first_[0], first_[0] + 1, and so on, each taking one index, so an empty
    // entry in between fails. An empty map is not one-to-one.
    if (first_[i] != first_[0] + static_cast<std::int32_t>(i) || last_[i] != first_[i] + 1) return false;
  }
  return !first_.empty();
}

std::int64_t AxisMap::SourceCount() const {
  std::vector<std::pair<std::int32_t, std::int32_t>> spans;
  for (std::size_t i = 0; i < first_.size(); ++i) {
    if (first_[i] < last_[i]) spans.emplace_back(first_[i], last_[i]);
  }
  std::sort(spans.begin(), spans.end());
  std::int64_t count = 0;
  // Sweeps the sorted spans and counts only indices past the furthest end seen so far. For
  // example, [0,3), [2,5), [7,8) count 3 + 2 + 1 = 6.
  std::int64_t reached = std::numeric_limits<std::int64_t>::min();
  for (const auto& [first, last] : spans) {
    const std::int64_t from = std::max<std::int64_t>(first, reached);
    if (last > from) count += last - from;
    reached = std::max<std::int64_t>(reached, last);
  }
  return count;
}

std::vector<std::int32_t> AxisMap::Sources() const {
  std::vector<std::int32_t> sources;
  for (std::size_t i = 0; i < first_.size(); ++i) {
    for (std::int32_t s = first_[i]; s < last_[i]; ++s) sources.push_back(s);
  }
  std::sort(sources.begin(), sources.end());
  sources.erase(std::unique(sources.begin(), sources.end()), sources.end());
  return sources;
}

// Every index of each span is in sources and they sit next to each other there, so a span's new
// last is its new first plus its old length. With sources 2, 3, 7, 8 the span [7, 9) becomes [2,
// 4). Empty entries keep their values.
void AxisMap::ToPlaces(std::span<const std::int32_t> sources) {
  const auto place = [&](std::int32_t s) {
    return static_cast<std::int32_t>(std::lower_bound(sources.begin(), sources.end(), s) - sources.begin());
  };
  for (std::size_t i = 0; i < first_.size(); ++i) {
    if (first_[i] >= last_[i]) continue;
    const std::int32_t length = last_[i] - first_[i];
    first_[i] = place(first_[i]);
    last_[i] = first_[i] + length;
  }
}

}  // namespace wl::gdi
