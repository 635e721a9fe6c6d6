#include "platform/picture/work_budget.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

std::int64_t WorkBudget::MarginScanWork(const QPainterPath& path, int margin) const {
  if (margin <= 0) return 0;
  return EdgeWork(path, 0, 1, dest_.top() - margin, margin) + EdgeWork(path, 0, 1, dest_.top() + dest_.height(), margin);
}

std::int64_t WorkBudget::EdgeWork(const QPainterPath& path, double reach, int edgeCount, int top, int rows) const {
  if (rows <= 0) return 0;
  const int bandRows = (rows + kEdgeBands - 1) / kEdgeBands;
  const int bands = (rows + bandRows - 1) / bandRows;
  // Edges that start and end in each band, as a difference array: an edge
  // counts in every band it touches.
  std::vector<std::int64_t> change(static_cast<std::size_t>(bands) + 1, 0);
  ForEachEdge(path, true, [&](QPointF from, QPointF to) {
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
  return Capped(kEdgePairWork * work, std::int64_t{1} << 62);
}

std::int64_t WorkBudget::FillWork(const QPainterPath& path) const {
  return AreaWork(path.boundingRect()) + EdgeWork(path, 0, 1);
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
