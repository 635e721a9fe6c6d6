#include "platform/picture/band_region.h"

#include <QPolygon>
#include <algorithm>
#include <limits>

namespace wl::gdi {
namespace {

using Span = BandRegion::Span;

constexpr std::int64_t kBeyond = std::numeric_limits<std::int64_t>::max();

std::int32_t Clamped(std::int64_t v) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// A rectangle as half-open edges, empty ones dropped.
struct Edges {
  std::int32_t left, top, right, bottom;
};
std::optional<Edges> EdgesOf(const QRect& r) {
  if (r.width() <= 0 || r.height() <= 0) return std::nullopt;
  return Edges{r.left(), r.top(), Clamped(std::int64_t{r.left()} + r.width()),
               Clamped(std::int64_t{r.top()} + r.height())};
}

bool Keeps(bool inA, bool inB, BandRegion::Op op) {
  switch (op) {
    case BandRegion::Op::And: return inA && inB;
    case BandRegion::Op::Or: return inA || inB;
    case BandRegion::Op::Xor: return inA != inB;
    case BandRegion::Op::Diff: return inA && !inB;
    case BandRegion::Op::Copy: return inB;
  }
  return false;
}

// Appends the spans of one row that op keeps of a and b, both sorted,
// disjoint and not touching; so are the spans appended.
void CombineSpans(std::span<const Span> a, std::span<const Span> b, BandRegion::Op op, std::vector<Span>& out) {
  std::size_t i = 0, j = 0;
  bool inA = false, inB = false, in = false;
  std::int64_t start = 0;
  while (i < a.size() || j < b.size()) {
    const std::int64_t xa = i < a.size() ? (inA ? a[i].right : a[i].left) : kBeyond;
    const std::int64_t xb = j < b.size() ? (inB ? b[j].right : b[j].left) : kBeyond;
    const std::int64_t x = std::min(xa, xb);
    if (xa == x) {
      if (inA) ++i;
      inA = !inA;
    }
    if (xb == x) {
      if (inB) ++j;
      inB = !inB;
    }
    const bool now = Keeps(inA, inB, op);
    if (now == in) continue;
    if (now) {
      start = x;
    } else {
      out.push_back(Span{static_cast<std::int32_t>(start), static_cast<std::int32_t>(x)});
    }
    in = now;
  }
}

// Appends the spans of one row that op keeps of a and b, as CombineSpans
// does, and counts them on meter: a row that only one of them covers, and
// the spans of a wholly beside b's only span, are copied as they are.
bool CombineRow(std::span<const Span> a, std::span<const Span> b, BandRegion::Op op, BandRegion::Meter& meter,
                std::vector<Span>& out) {
  const bool keepsA = Keeps(true, false, op), keepsB = Keeps(false, true, op);
  if (a.empty() || b.empty()) {
    const std::span<const Span> kept = a.empty() ? (keepsB ? b : a) : (keepsA ? a : b.first(0));
    out.insert(out.end(), kept.begin(), kept.end());
    // The row itself costs as a span does.
    return meter.Take(1) && meter.TakeCopied(static_cast<std::int64_t>(kept.size()));
  }
  std::size_t first = 0, last = a.size();
  if (b.size() == 1) {
    // The spans of a that end before b or start after it, not touching it.
    first = static_cast<std::size_t>(
        std::partition_point(a.begin(), a.end(), [&](const Span& s) { return s.right < b.front().left; }) - a.begin());
    last = static_cast<std::size_t>(
        std::partition_point(a.begin() + static_cast<std::ptrdiff_t>(first), a.end(),
                             [&](const Span& s) { return s.left <= b.front().right; }) -
        a.begin());
  }
  const std::span<const Span> before = a.first(keepsA ? first : 0), after = a.subspan(keepsA ? last : a.size());
  out.insert(out.end(), before.begin(), before.end());
  const std::size_t start = out.size();
  CombineSpans(a.subspan(first, last - first), b, op, out);
  const auto combined = static_cast<std::int64_t>(last - first + b.size() + (out.size() - start));
  out.insert(out.end(), after.begin(), after.end());
  return meter.Take(combined) && meter.TakeCopied(static_cast<std::int64_t>(before.size() + after.size()));
}

// One polygon, with integer points, whose odd-even fill is that of every
// subpath: each subpath, closed, is reached from the start of the one
// before and left back at its own start, and once all are drawn the lines
// between their starts are drawn back, so those lines cancel out. Subpaths
// are taken by the row of their start, so that the joining lines cross few
// rows.
QPolygon SubpathsAsOnePolygon(const QList<QPolygonF>& subpaths) {
  std::vector<QPolygon> closed;
  closed.reserve(static_cast<std::size_t>(subpaths.size()));
  for (const QPolygonF& subpath : subpaths) {
    QPolygon points = subpath.toPolygon();
    if (points.isEmpty()) continue;
    if (points.back() != points.front()) points << points.front();
    closed.push_back(std::move(points));
  }
  std::stable_sort(closed.begin(), closed.end(), [](const QPolygon& a, const QPolygon& b) {
    return a.front().y() != b.front().y() ? a.front().y() < b.front().y() : a.front().x() < b.front().x();
  });
  QPolygon polygon;
  for (const QPolygon& points : closed) polygon << points;
  for (auto back = closed.rbegin() + (closed.empty() ? 0 : 1); back != closed.rend(); ++back) polygon << back->front();
  return polygon;
}

// The part of a closed polygon on the inner side of one edge of a
// rectangle (Sutherland and Hodgman); inside(p) tells the side and
// cross(a, b) where the segment crosses the edge.
template <class Inside, class Cross>
QPolygonF CutByEdge(const QPolygonF& polygon, Inside inside, Cross cross) {
  QPolygonF out;
  for (qsizetype i = 0; i < polygon.size(); ++i) {
    const QPointF a = polygon[i];
    const QPointF b = polygon[(i + 1) % polygon.size()];
    if (inside(a)) out << a;
    if (inside(a) != inside(b)) out << cross(a, b);
  }
  return out;
}

// The polygon cut to the rectangle: its odd-even fill within it is kept.
QPolygonF CutToRect(QPolygonF polygon, const QRectF& r) {
  const auto atX = [](QPointF a, QPointF b, double x) {
    return QPointF(x, a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x()));
  };
  const auto atY = [](QPointF a, QPointF b, double y) {
    return QPointF(a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()), y);
  };
  polygon = CutByEdge(polygon, [&](QPointF p) { return p.x() >= r.left(); }, [&](QPointF a, QPointF b) { return atX(a, b, r.left()); });
  polygon = CutByEdge(polygon, [&](QPointF p) { return p.x() <= r.right(); }, [&](QPointF a, QPointF b) { return atX(a, b, r.right()); });
  polygon = CutByEdge(polygon, [&](QPointF p) { return p.y() >= r.top(); }, [&](QPointF a, QPointF b) { return atY(a, b, r.top()); });
  return CutByEdge(polygon, [&](QPointF p) { return p.y() <= r.bottom(); }, [&](QPointF a, QPointF b) { return atY(a, b, r.bottom()); });
}

}  // namespace

// Collects bands from the top down, joining a band to the one above when
// they touch and have equal spans.
class BandRegion::Builder {
 public:
  std::vector<Span>& Spans() { return data_.spans; }
  std::size_t SpanCount() const { return data_.spans.size(); }

  // The spans appended since the last band end form the band [top, bottom).
  void EndBand(std::int32_t top, std::int32_t bottom) {
    std::vector<Span>& spans = data_.spans;
    const auto begin = static_cast<std::uint32_t>(bandStart_);
    const auto end = static_cast<std::uint32_t>(spans.size());
    if (begin == end || top >= bottom) {
      spans.resize(begin);
      return;
    }
    if (!data_.bands.empty()) {
      Band& above = data_.bands.back();
      if (above.bottom == top && above.end - above.begin == end - begin &&
          std::equal(spans.begin() + above.begin, spans.begin() + above.end, spans.begin() + begin)) {
        above.bottom = bottom;
        spans.resize(begin);
        return;
      }
    }
    data_.bands.push_back(Band{top, bottom, begin, end});
    bandStart_ = spans.size();
  }

  // The bands [from, to) of source, their spans copied in bulk; the first
  // still joins the band above when it may.
  void AppendBands(const Data& source, std::size_t from, std::size_t to) {
    if (from >= to) return;
    const Band& first = source.bands[from];
    data_.spans.insert(data_.spans.end(), source.spans.begin() + first.begin, source.spans.begin() + first.end);
    EndBand(first.top, first.bottom);
    if (from + 1 == to) return;
    const std::uint32_t begin = source.bands[from + 1].begin, end = source.bands[to - 1].end;
    const auto shift = static_cast<std::int64_t>(data_.spans.size()) - begin;
    data_.spans.insert(data_.spans.end(), source.spans.begin() + begin, source.spans.begin() + end);
    data_.bands.reserve(data_.bands.size() + (to - from - 1));
    for (std::size_t i = from + 1; i < to; ++i) {
      Band band = source.bands[i];
      band.begin = static_cast<std::uint32_t>(band.begin + shift);
      band.end = static_cast<std::uint32_t>(band.end + shift);
      data_.bands.push_back(band);
    }
    bandStart_ = data_.spans.size();
  }

  void Reserve(std::size_t spans, std::size_t bands) {
    data_.spans.reserve(spans);
    data_.bands.reserve(bands);
  }

  BandRegion Finish() {
    if (data_.bands.empty()) return BandRegion();
    std::int32_t left = std::numeric_limits<std::int32_t>::max();
    std::int32_t right = std::numeric_limits<std::int32_t>::min();
    for (const Band& band : data_.bands) {
      left = std::min(left, data_.spans[band.begin].left);
      right = std::max(right, data_.spans[band.end - 1].right);
    }
    const std::int32_t top = data_.bands.front().top, bottom = data_.bands.back().bottom;
    data_.bounds = QRect(left, top, right - left, bottom - top);
    return BandRegion(std::make_shared<const Data>(std::move(data_)));
  }

 private:
  Data data_;
  std::size_t bandStart_ = 0;
};

BandRegion::BandRegion(const QRect& rect) {
  const std::optional<Edges> e = EdgesOf(rect);
  if (!e) return;
  Builder builder;
  builder.Spans().push_back(Span{e->left, e->right});
  builder.EndBand(e->top, e->bottom);
  *this = builder.Finish();
}

std::span<const BandRegion::Band> BandRegion::Bands() const {
  if (!data_) return {};
  return data_->bands;
}

std::span<const BandRegion::Span> BandRegion::SpansOf(const Band& band) const {
  return std::span<const Span>(data_->spans).subspan(band.begin, band.end - band.begin);
}

QRect BandRegion::Bounds() const { return data_ ? data_->bounds : QRect(); }

bool BandRegion::Contains(std::int32_t x, std::int32_t y) const {
  const std::span<const Band> bands = Bands();
  const auto band = std::upper_bound(bands.begin(), bands.end(), y, [](std::int32_t v, const Band& b) { return v < b.bottom; });
  if (band == bands.end() || band->top > y) return false;
  const std::span<const Span> spans = SpansOf(*band);
  const auto span = std::upper_bound(spans.begin(), spans.end(), x, [](std::int32_t v, const Span& s) { return v < s.right; });
  return span != spans.end() && span->left <= x;
}

std::vector<QRect> BandRegion::Rects() const {
  std::vector<QRect> rects;
  rects.reserve(SpanCount());
  for (const Band& band : Bands()) {
    for (const Span& s : SpansOf(band)) rects.emplace_back(s.left, band.top, s.right - s.left, band.bottom - band.top);
  }
  return rects;
}

QRegion BandRegion::ToQRegion() const {
  // The bands are in the form QRegion keeps, which setRects takes as it is.
  const std::vector<QRect> rects = Rects();
  QRegion region;
  region.setRects(rects.data(), static_cast<int>(rects.size()));
  return region;
}

bool operator==(const BandRegion& a, const BandRegion& b) {
  if (a.SharesDataWith(b)) return true;
  if (a.IsEmpty() || b.IsEmpty()) return false;
  const auto sameBand = [](const BandRegion::Band& x, const BandRegion::Band& y) {
    return x.top == y.top && x.bottom == y.bottom && x.begin == y.begin && x.end == y.end;
  };
  return std::equal(a.data_->bands.begin(), a.data_->bands.end(), b.data_->bands.begin(), b.data_->bands.end(), sameBand) &&
         a.data_->spans == b.data_->spans;
}

bool BandRegion::MergeBands(const BandRegion& a, std::span<const Band> bandsA, const BandRegion& b,
                            std::span<const Band> bandsB, Op op, Meter& meter, Builder& out) {
  std::size_t ia = 0, ib = 0;
  std::int64_t y = std::numeric_limits<std::int64_t>::min();
  while (ia < bandsA.size() || ib < bandsB.size()) {
    const Band* bandA = ia < bandsA.size() ? &bandsA[ia] : nullptr;
    const Band* bandB = ib < bandsB.size() ? &bandsB[ib] : nullptr;
    const bool inA = bandA != nullptr && bandA->top <= y;
    const bool inB = bandB != nullptr && bandB->top <= y;
    // The rows up to the next edge of either band are alike.
    const std::int64_t nextA = bandA == nullptr ? kBeyond : inA ? bandA->bottom : bandA->top;
    const std::int64_t nextB = bandB == nullptr ? kBeyond : inB ? bandB->bottom : bandB->top;
    const std::int64_t next = std::min(nextA, nextB);
    const bool empty = (!inA && !inB) || (op == Op::And && !(inA && inB)) || (op == Op::Diff && !inA);
    if (!empty) {
      const std::span<const Span> spansA = inA ? a.SpansOf(*bandA) : std::span<const Span>();
      const std::span<const Span> spansB = inB ? b.SpansOf(*bandB) : std::span<const Span>();
      if (!CombineRow(spansA, spansB, op, meter, out.Spans())) return false;
      out.EndBand(static_cast<std::int32_t>(y), static_cast<std::int32_t>(next));
      if (out.SpanCount() > kMaxSpans) return false;
    }
    y = next;
    if (bandA != nullptr && bandA->bottom <= y) ++ia;
    if (bandB != nullptr && bandB->bottom <= y) ++ib;
  }
  return true;
}

std::optional<BandRegion> BandRegion::Combine(const BandRegion& a, const BandRegion& b, Op op, Meter& meter) {
  if (!meter.Take(kOperationSpans)) return std::nullopt;
  Builder out;
  out.Reserve(a.SpanCount() + b.SpanCount(), a.Bands().size() + b.Bands().size());
  if (!MergeBands(a, a.Bands(), b, b.Bands(), op, meter, out)) return std::nullopt;
  return out.Finish();
}

std::optional<BandRegion> BandRegion::CombineRect(const BandRegion& a, const QRect& rect, Op op, Meter& meter) {
  const BandRegion b(rect);
  if (a.IsEmpty() || b.IsEmpty() || op == Op::Copy) return Combine(a, b, op, meter);
  if (!meter.Take(kOperationSpans)) return std::nullopt;
  // Bands [0, above) lie wholly above the rectangle's rows, [below, end) wholly below.
  const std::span<const Band> bands = a.Bands();
  const auto above = static_cast<std::size_t>(
      std::upper_bound(bands.begin(), bands.end(), b.Bands().front().top,
                       [](std::int32_t v, const Band& band) { return v < band.bottom; }) -
      bands.begin());
  const auto below = static_cast<std::size_t>(
      std::lower_bound(bands.begin() + static_cast<std::ptrdiff_t>(above), bands.end(), b.Bands().front().bottom,
                       [](const Band& band, std::int32_t v) { return band.top < v; }) -
      bands.begin());
  const bool keepsOutside = op != Op::And;
  const std::span<const Band> rows = bands.subspan(above, below - above);
  const std::size_t rowSpans = rows.empty() ? 0 : rows.back().end - rows.front().begin;
  const std::size_t copied = keepsOutside ? bands.size() - rows.size() : 0;
  const std::size_t copiedSpans = keepsOutside ? a.SpanCount() - rowSpans : 0;
  if (!meter.TakeCopied(static_cast<std::int64_t>(copied + copiedSpans))) return std::nullopt;
  Builder out;
  // The rectangle's edges split the first and last of its bands, and it
  // adds at most a span to each band and to each gap between them.
  const std::size_t splitSpans = rows.empty() ? 0 : a.SpansOf(rows.front()).size() + a.SpansOf(rows.back()).size();
  out.Reserve(copiedSpans + rowSpans + splitSpans + 2 * rows.size() + 1, copied + 2 * rows.size() + 3);
  if (keepsOutside) out.AppendBands(*a.data_, 0, above);
  if (!MergeBands(a, rows, b, b.Bands(), op, meter, out)) return std::nullopt;
  if (keepsOutside) out.AppendBands(*a.data_, below, bands.size());
  if (out.SpanCount() > kMaxSpans) return std::nullopt;
  return out.Finish();
}

namespace {

// Rectangles already in the banded form (as region data and QRegion keep
// them), read straight into bands; false when they are not.
bool ReadBanded(std::span<const QRect> rects, std::vector<Span>& spans, std::vector<std::pair<std::int32_t, std::int32_t>>& rows,
                std::vector<std::size_t>& ends) {
  for (const QRect& r : rects) {
    const std::optional<Edges> e = EdgesOf(r);
    if (!e) continue;
    const bool sameBand = !rows.empty() && rows.back().first == e->top && rows.back().second == e->bottom;
    if (sameBand) {
      Span& last = spans.back();
      if (e->left < last.right) return false;
      if (e->left == last.right) {
        last.right = e->right;
      } else {
        spans.push_back(Span{e->left, e->right});
      }
      ends.back() = spans.size();
      continue;
    }
    if (!rows.empty() && e->top < rows.back().second) return false;
    rows.emplace_back(e->top, e->bottom);
    spans.push_back(Span{e->left, e->right});
    ends.push_back(spans.size());
  }
  return true;
}

}  // namespace

std::optional<BandRegion> BandRegion::FromRects(std::span<const QRect> rects, Meter& meter) {
  if (!meter.Take(static_cast<std::int64_t>(rects.size()) + kOperationSpans)) return std::nullopt;
  std::vector<Span> spans;
  std::vector<std::pair<std::int32_t, std::int32_t>> rows;
  std::vector<std::size_t> ends;
  if (ReadBanded(rects, spans, rows, ends)) {
    // Each span read is written once more, into the region.
    if (spans.size() > kMaxSpans || !meter.Take(static_cast<std::int64_t>(spans.size()))) return std::nullopt;
    Builder out;
    std::size_t at = 0;
    for (std::size_t band = 0; band < rows.size(); ++band) {
      out.Spans().insert(out.Spans().end(), spans.begin() + static_cast<std::ptrdiff_t>(at),
                         spans.begin() + static_cast<std::ptrdiff_t>(ends[band]));
      at = ends[band];
      out.EndBand(rows[band].first, rows[band].second);
    }
    return out.Finish();
  }
  // In any other order: sorted once by their tops, then united in pairs,
  // neighbours first, so that each rectangle takes part in about log n unions.
  std::vector<QRect> sorted;
  sorted.reserve(rects.size());
  for (const QRect& r : rects) {
    if (r.width() > 0 && r.height() > 0) sorted.push_back(r);
  }
  std::sort(sorted.begin(), sorted.end(),
            [](const QRect& a, const QRect& b) { return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left(); });
  if (!meter.Take(static_cast<std::int64_t>(sorted.size()) * kOperationSpans)) return std::nullopt;
  std::vector<BandRegion> level;
  level.reserve(sorted.size());
  for (const QRect& r : sorted) level.emplace_back(r);
  while (level.size() > 1) {
    std::vector<BandRegion> next;
    next.reserve((level.size() + 1) / 2);
    for (std::size_t i = 0; i + 1 < level.size(); i += 2) {
      std::optional<BandRegion> united = Combine(level[i], level[i + 1], Op::Or, meter);
      if (!united) return std::nullopt;
      next.push_back(std::move(*united));
    }
    if (level.size() % 2 != 0) next.push_back(std::move(level.back()));
    level = std::move(next);
  }
  return level.empty() ? BandRegion() : std::move(level.front());
}

QPolygon BandRegion::PathPolygon(const QPainterPath& path, const QRect& window, int margin) {
  QList<QPolygonF> subpaths = path.toSubpathPolygons();
  if (Reaches(path, window, margin)) {
    const QRectF cut = CutWindow(window);
    for (QPolygonF& subpath : subpaths) subpath = CutToRect(subpath, cut);
  }
  return SubpathsAsOnePolygon(subpaths);
}

bool BandRegion::Reaches(const QPainterPath& path, const QRect& window, int margin) {
  return !QRectF(window.adjusted(-margin, -margin, margin, margin)).contains(path.boundingRect());
}

QRectF BandRegion::CutWindow(const QRect& window) { return QRectF(window).adjusted(-2, -2, 2, 2); }

std::optional<BandRegion> BandRegion::FromPolygon(const QPolygon& polygon, Meter& meter) {
  return FromQRegion(QRegion(polygon, Qt::OddEvenFill), meter);
}

std::optional<BandRegion> BandRegion::FromPath(const QPainterPath& path, const QRect& window, int margin,
                                               Meter& meter) {
  return FromPolygon(PathPolygon(path, window, margin), meter);
}

std::optional<BandRegion> BandRegion::FromQRegion(const QRegion& region, Meter& meter) {
  return FromRects(std::span<const QRect>(region.begin(), region.end()), meter);
}

}  // namespace wl::gdi
