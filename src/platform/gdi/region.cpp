/*
 * Keeps Region's band representation canonical. The constructors and SetBands normalise input into
 * sorted, disjoint bands of merged runs. Combine applies a boolean mode by slicing both regions at
 * every band edge, then each row slice at every run edge. AppendBand is the one place that drops
 * empty bands and merges a band into an equal touching predecessor. Queries rely on this order to
 * binary-search bands and runs.
 */
#include "platform/gdi/region.h"

#include <algorithm>
#include <utility>

namespace wl::gdi {

namespace {

using Run = Region::Run;
using Band = Region::Band;

// Sorts runs, drops empty ones and merges overlapping or touching ones.
std::vector<Run> NormaliseRuns(std::vector<Run> runs) {
  // Removing empty and inverted runs first means none is ever pushed into the result.
  std::erase_if(runs, [](const Run& r) { return r.left >= r.right; });
  std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.left < b.left; });
  std::vector<Run> merged;
  merged.reserve(runs.size());
  for (const Run& r : runs) {
    // The test uses <= so touching runs merge too: {0,5} and {5,8} become {0,8}.
    if (!merged.empty() && r.left <= merged.back().right) {
      merged.back().right = std::max(merged.back().right, r.right);
    } else {
      merged.push_back(r);
    }
  }
  return merged;
}

bool Keep(bool inA, bool inB, RegionCombine mode) {
  switch (mode) {
    case RegionCombine::And:
      return inA && inB;
    case RegionCombine::Or:
      return inA || inB;
    case RegionCombine::Xor:
      return inA != inB;
    case RegionCombine::Diff:
      return inA && !inB;
    case RegionCombine::Copy:
      return inA;
  }
  // Reached only for a value outside the listed modes, which keeps nothing.
  return false;
}

// Boolean operation on two normalised run lists of one row.
std::vector<Run> CombineRuns(const std::vector<Run>& a, const std::vector<Run>& b, RegionCombine mode) {
  // All run edges of both lists, sorted and deduplicated, split the row into intervals. Within
  // each interval, membership in a and in b is constant.
  std::vector<std::int32_t> edges;
  edges.reserve(2 * (a.size() + b.size()));
  for (const Run& r : a) edges.insert(edges.end(), {r.left, r.right});
  for (const Run& r : b) edges.insert(edges.end(), {r.left, r.right});
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

  std::vector<Run> out;
  std::size_t ia = 0;
  std::size_t ib = 0;
  for (std::size_t e = 0; e + 1 < edges.size(); ++e) {
    const std::int32_t x0 = edges[e];
    const std::int32_t x1 = edges[e + 1];
    while (ia < a.size() && a[ia].right <= x0) ++ia;
    while (ib < b.size() && b[ib].right <= x0) ++ib;
    // The edges increase, so the cursors only move forward. After skipping runs ending at or
    // before x0, the interval lies in a run only if that run starts at or before x0.
    const bool inA = ia < a.size() && a[ia].left <= x0;
    const bool inB = ib < b.size() && b[ib].left <= x0;
    if (!Keep(inA, inB, mode)) continue;
    // Adjacent kept intervals join. Example: a {0,4}, b {2,6}, Xor gives edges 0, 2, 4, 6 and
    // keeps [0,2) and [4,6).
    if (!out.empty() && out.back().right == x0) {
      out.back().right = x1;
    } else {
      out.push_back(Run{x0, x1});
    }
  }
  return out;
}

void AppendBand(std::vector<Band>& bands, std::int32_t top, std::int32_t bottom, std::vector<Run> runs) {
  if (runs.empty() || top >= bottom) return;
  // Merging into an equal band directly above gives equal pixel sets equal bands.
  if (!bands.empty() && bands.back().bottom == top && bands.back().runs == runs) {
    bands.back().bottom = bottom;
    return;
  }
  bands.push_back(Band{top, bottom, std::move(runs)});
}

// The runs of the band covering rows [y, ...) or an empty list; cursor moves forward.
const std::vector<Run>& RunsAt(const std::vector<Band>& bands, std::size_t& cursor, std::int32_t y) {
  // The static empty list lets the function return a reference when no band covers y.
  static const std::vector<Run> kNone;
  while (cursor < bands.size() && bands[cursor].bottom <= y) ++cursor;
  // y lies in a gap when the next band starts below it.
  if (cursor < bands.size() && bands[cursor].top <= y) return bands[cursor].runs;
  return kNone;
}

std::vector<Band> CombineBands(const std::vector<Band>& a, const std::vector<Band>& b, RegionCombine mode) {
  // Each boundary of either region starts a slice within which both regions' runs stay constant.
  std::vector<std::int32_t> ys;
  ys.reserve(2 * (a.size() + b.size()));
  for (const Band& band : a) ys.insert(ys.end(), {band.top, band.bottom});
  for (const Band& band : b) ys.insert(ys.end(), {band.top, band.bottom});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

  std::vector<Band> out;
  std::size_t ca = 0;
  std::size_t cb = 0;
  for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
    const std::vector<Run>& ra = RunsAt(a, ca, ys[i]);
    const std::vector<Run>& rb = RunsAt(b, cb, ys[i]);
    // CombineRuns may still return nothing for a slice; AppendBand drops that.
    if (ra.empty() && rb.empty()) continue;
    AppendBand(out, ys[i], ys[i + 1], CombineRuns(ra, rb, mode));
  }
  return out;
}

}  // namespace

Region::Region(Rect rect) {
  if (rect.left < rect.right && rect.top < rect.bottom) {
    bands_.push_back(Band{rect.top, rect.bottom, {Run{rect.left, rect.right}}});
  }
}

Region::Region(std::vector<Span> spans) {
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.y < b.y; });
  std::vector<Band> bands;
  for (std::size_t i = 0; i < spans.size();) {
    const std::int32_t y = spans[i].y;
    std::vector<Run> runs;
    for (; i < spans.size() && spans[i].y == y; ++i) runs.push_back(Run{spans[i].left, spans[i].right});
    if (y == INT32_MAX) continue;  // a row below it cannot be named
    // Consecutive rows with equal runs merge, so the spans of a rectangle give a single band.
    AppendBand(bands, y, y + 1, NormaliseRuns(std::move(runs)));
  }
  bands_ = std::move(bands);
}

Region::Region(std::vector<Band> bands) { SetBands(std::move(bands)); }

void Region::SetBands(std::vector<Band> bands) {
  // Empty bands and runs go before the sort and overlap test, so they cannot mark bands as
  // overlapping.
  std::erase_if(bands, [](const Band& b) { return b.top >= b.bottom; });
  for (Band& band : bands) band.runs = NormaliseRuns(std::move(band.runs));
  std::erase_if(bands, [](const Band& b) { return b.runs.empty(); });
  std::sort(bands.begin(), bands.end(), [](const Band& a, const Band& b) { return a.top < b.top; });
  bool overlapping = false;
  // Checking neighbours suffices: if band j starts inside an earlier band i, band i+1 starts no
  // later than j and so also inside i.
  for (std::size_t i = 1; i < bands.size(); ++i) overlapping = overlapping || bands[i].top < bands[i - 1].bottom;

  std::vector<Band> result;
  if (!overlapping) {
    for (Band& band : bands) AppendBand(result, band.top, band.bottom, std::move(band.runs));
  } else {
    // Overlapping bands are folded in one at a time by union, which re-slices rows so the result
    // never overlaps.
    for (const Band& band : bands) result = CombineBands(result, {band}, RegionCombine::Or);
  }
  bands_ = std::move(result);
  // New bands drop any earlier complex report.
  reportsComplex_ = false;
}

bool Region::Contains(std::int32_t x, std::int32_t y) const {
  // This finds the first band whose bottom is below y. Bands are sorted and disjoint, so y can
  // only be in this band, and only if its top is at or above y.
  auto band = std::upper_bound(bands_.begin(), bands_.end(), y, [](std::int32_t v, const Band& b) { return v < b.bottom; });
  if (band == bands_.end() || band->top > y) return false;
  auto run = std::upper_bound(band->runs.begin(), band->runs.end(), x, [](std::int32_t v, const Run& r) { return v < r.right; });
  return run != band->runs.end() && run->left <= x;
}

Rect Region::Bounds() const {
  if (bands_.empty()) return Rect{};
  // Top and bottom come from the end bands because bands are sorted. Left and right need every
  // band. Each kept band has a run, so front and back are valid.
  Rect bounds{bands_.front().runs.front().left, bands_.front().top, bands_.front().runs.back().right,
              bands_.back().bottom};
  for (const Band& band : bands_) {
    bounds.left = std::min(bounds.left, band.runs.front().left);
    bounds.right = std::max(bounds.right, band.runs.back().right);
  }
  return bounds;
}

RegionKind Region::Kind() const {
  if (bands_.empty()) return RegionKind::Null;
  if (reportsComplex_) return RegionKind::Complex;
  return bands_.size() == 1 && bands_.front().runs.size() == 1 ? RegionKind::Simple : RegionKind::Complex;
}

std::vector<Region::Span> Region::Spans() const {
  std::vector<Span> spans;
  for (const Band& band : bands_) {
    for (std::int64_t y = band.top; y < band.bottom; ++y) {
      for (const Run& run : band.runs) spans.push_back(Span{static_cast<std::int32_t>(y), run.left, run.right});
    }
  }
  return spans;
}

std::vector<Rect> Region::Rectangles() const {
  std::vector<Rect> rects;
  for (const Band& band : bands_) {
    // Each run becomes one rectangle spanning its band's rows.
    for (const Run& run : band.runs) rects.push_back(Rect{run.left, band.top, run.right, band.bottom});
  }
  return rects;
}

RegionKind Region::Combine(const Region& a, const Region& b, RegionCombine mode) {
  // Copy ignores b and also carries a's complex report, unlike the other modes.
  if (mode == RegionCombine::Copy) {
    CopyFrom(a);
    return Kind();
  }
  // This works when this region is a or b, because CombineBands reads both before the assignment.
  bands_ = CombineBands(a.bands_, b.bands_, mode);
  reportsComplex_ = false;
  return Kind();
}

void Region::CopyFrom(const Region& other) {
  if (&other == this) return;
  bands_ = other.bands_;
  reportsComplex_ = other.reportsComplex_;
}

}  // namespace wl::gdi
