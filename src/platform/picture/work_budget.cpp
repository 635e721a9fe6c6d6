#include "platform/picture/work_budget.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/picture/path_walk.h"

namespace wl::gdi {
namespace {

// This many times the rectangle's area, and never less than kSmallestBudget,
// so that small pictures of many shapes play in full.
constexpr std::int64_t kBudgetPerPixel = 32;
constexpr std::int64_t kSmallestBudget = std::int64_t{1} << 31;
// On each pixel row, the square of the edges that cross it (the scan
// converter keeps a row's crossings sorted by insertion).
constexpr double kEdgePairWork = 10;
// A stroke's outline has edges on both sides of each segment, and its joins
// and caps add as many again.
constexpr int kStrokeEdgesPerSegment = 4;
// Rows are counted in at most this many bands.
constexpr int kEdgeBands = 1024;

// Calls edge(from, to) for every edge of the path's outline, curves taken by
// their control points; with closed, also for the edge that closes each
// subpath.
template <class Edge>
void ForEachEdge(const QPainterPath& path, bool closed, Edge edge) {
  QPointF start, last;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    const QPointF p(e.x, e.y);
    if (e.isMoveTo()) {
      if (closed && i > 0) edge(last, start);
      start = p;
    } else {
      edge(last, p);
    }
    last = p;
  }
  if (closed && path.elementCount() > 0) edge(last, start);
}

// The work of scan converting edges over the rows [top, top + rows), each
// edge counting edgeCount times and reach rows further up and down;
// forEachEdge(edge) calls edge(from, to) for each.
template <class Edges>
std::int64_t ScanWork(Edges forEachEdge, double reach, int edgeCount, int top, int rows) {
  if (rows <= 0) return 0;
  const int bandRows = (rows + kEdgeBands - 1) / kEdgeBands;
  const int bands = (rows + bandRows - 1) / bandRows;
  // Edges that start and end in each band, as a difference array: an edge
  // counts in every band it touches.
  std::vector<std::int64_t> change(static_cast<std::size_t>(bands) + 1, 0);
  forEachEdge([&](QPointF from, QPointF to) {
    const double first = std::min(from.y(), to.y()) - reach - top;
    const double last = std::max(from.y(), to.y()) + reach - top;
    if (!(last >= 0 && first < rows)) return;
    change[static_cast<std::size_t>(std::max(first, 0.0)) / bandRows] += edgeCount;
    change[static_cast<std::size_t>(std::min(last, rows - 1.0)) / bandRows + 1] -= edgeCount;
  });
  double work = 0;
  double active = 0;
  for (int band = 0; band < bands; ++band) {
    active += static_cast<double>(change[static_cast<std::size_t>(band)]);
    work += active * active * bandRows;
  }
  return WorkBudget::Capped(kEdgePairWork * work, std::int64_t{1} << 62);
}

}  // namespace

WorkBudget::WorkBudget(const QRect& dest) : dest_(dest) {
  if (!dest_.isEmpty()) left_ = std::max(kSmallestBudget, kBudgetPerPixel * DestArea());
}

bool WorkBudget::Afford(std::int64_t work) {
  if (spent_) return false;
  if (work > left_) {
    spent_ = true;
    return false;
  }
  left_ -= work;
  return true;
}

std::int64_t WorkBudget::Capped(double work, std::int64_t cap) {
  if (!(work < static_cast<double>(cap))) return cap;
  return work > 0 ? static_cast<std::int64_t>(std::ceil(work)) : 0;
}

std::int64_t WorkBudget::AreaWork(const QRectF& box) const {
  const QRectF visible = box.normalized().intersected(QRectF(dest_));
  if (!(visible.width() > 0 && visible.height() > 0)) return 0;
  return Capped(std::ceil(visible.width() + 1) * std::ceil(visible.height() + 1), DestArea());
}

std::int64_t WorkBudget::EdgeWork(const QPainterPath& path, double reach, int edgeCount) const {
  return EdgeWork(path, reach, edgeCount, dest_.top(), dest_.height());
}

std::int64_t WorkBudget::EdgeWork(const QPainterPath& path, double reach, int edgeCount, int top, int rows) const {
  return ScanWork([&](auto edge) { ForEachEdge(path, true, edge); }, reach, edgeCount, top, rows);
}

std::int64_t WorkBudget::PolygonScanWork(const QPolygon& polygon, int margin) const {
  const auto edges = [&](auto edge) {
    for (qsizetype i = 0; i < polygon.size(); ++i) edge(QPointF(polygon[i]), QPointF(polygon[(i + 1) % polygon.size()]));
  };
  const QRectF box = QRectF(polygon.boundingRect());
  return AreaWork(box) + Capped(static_cast<double>(kScanEdgeWork) * static_cast<double>(polygon.size()), std::int64_t{1} << 62) +
         ScanWork(edges, 0, 1, dest_.top() - std::max(margin, 0), dest_.height() + 2 * std::max(margin, 0));
}

double WorkBudget::CurveLines(QPointF a, QPointF c1, QPointF c2, QPointF b) {
  // Wang's bound for a flatness of a quarter pixel, and one more.
  const QPointF d1 = a - 2 * c1 + c2, d2 = c1 - 2 * c2 + b;
  const double bend = std::max(std::hypot(d1.x(), d1.y()), std::hypot(d2.x(), d2.y()));
  return std::ceil(std::sqrt(3 * bend)) + 1;
}

std::int64_t WorkBudget::FlattenWork(const QPainterPath& path) {
  double lines = 0;
  WalkPath(
      path, [](QPointF) {}, [](QPointF, QPointF) {},
      [&](QPointF a, QPointF c1, QPointF c2, QPointF b) { lines += CurveLines(a, c1, c2, b); });
  return Capped(static_cast<double>(kFlatSegmentWork) * lines, std::int64_t{1} << 62);
}

std::int64_t WorkBudget::StrokerWork(const QPainterPath& path, const QPen& pen) {
  if (pen.style() == Qt::NoPen) return 0;
  const double width = pen.widthF();
  // Each dash of a period of period pixels is outlined on its own.
  double period = 0;
  double dashesPerPeriod = 0;
  if (pen.style() != Qt::SolidLine && width > 0) {
    const QList<qreal> pattern = pen.dashPattern();
    for (const qreal d : pattern) period += std::max(d, 0.0) * width;
    dashesPerPeriod = static_cast<double>(pattern.size() / 2);
  }
  const bool dashed = period > 0;
  const auto dashes = [&](double length) { return std::ceil(length / period) * dashesPerPeriod; };
  const auto distance = [](QPointF a, QPointF b) { return std::hypot(b.x() - a.x(), b.y() - a.y()); };
  double segments = 0;
  double dashCount = 0;
  // A curve's length is taken as its control polygon's, which is no less.
  WalkPath(
      path, [](QPointF) {},
      [&](QPointF a, QPointF b) {
        segments += 1;
        if (dashed) dashCount += dashes(distance(a, b));
      },
      [&](QPointF a, QPointF c1, QPointF c2, QPointF b) {
        segments += CurveLines(a, c1, c2, b);
        if (dashed) dashCount += dashes(distance(a, c1) + distance(c1, c2) + distance(c2, b));
      });
  const auto segmentWork = static_cast<double>(width > 0 ? kStrokeSegmentWork : kOnePixelSegmentWork);
  return Capped(segmentWork * segments + static_cast<double>(kDashWork) * dashCount,
                std::int64_t{1} << 62);
}

std::int64_t WorkBudget::FillWork(const QPainterPath& path) const {
  return AreaWork(path.boundingRect()) + EdgeWork(path, 0, 1) + kFillEdgeWork * path.elementCount();
}

std::int64_t WorkBudget::StrokeWork(const QPainterPath& path, const QPen& pen) const {
  if (pen.style() == Qt::NoPen) return 0;
  const double width = pen.widthF();
  if (width == 0) {  // one pixel wide: a pixel along the longer axis of each segment
    const std::int64_t longest = std::int64_t{dest_.width()} + dest_.height();
    std::int64_t pixels = 0;
    ForEachEdge(path, false, [&](QPointF from, QPointF to) {
      const QPointF d = to - from;
      pixels += Capped(std::max(std::abs(d.x()), std::abs(d.y())), longest) + 1;
    });
    return pixels;
  }
  // Half the width, and as much again for mitred joins and square caps.
  const double reach = width;
  return AreaWork(path.boundingRect().adjusted(-reach, -reach, reach, reach)) +
         EdgeWork(path, reach, kStrokeEdgesPerSegment);
}

}  // namespace wl::gdi
