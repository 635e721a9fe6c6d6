#include "platform/picture/visible_path.h"

#include <QLineF>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "platform/picture/path_walk.h"
#include "platform/picture/work_budget.h"

namespace wl::gdi {
namespace {

// One line (two points) or cubic (four) of a subpath.
struct Segment {
  std::array<QPointF, 4> points;
  int size = 2;
  bool meets = false;

  QPointF End() const { return points[static_cast<std::size_t>(size - 1)]; }
};

double Cross(QPointF a, QPointF b) { return a.x() * b.y() - a.y() * b.x(); }

// Whether the convex hull of points and the rectangle overlap (closed sets):
// they do unless an axis or a line through two of the points separates them.
bool HullMeets(std::span<const QPointF> points, const QRectF& area) {
  double left = points[0].x(), right = left, top = points[0].y(), bottom = top;
  for (const QPointF& p : points) {
    left = std::min(left, p.x()), right = std::max(right, p.x());
    top = std::min(top, p.y()), bottom = std::max(bottom, p.y());
  }
  if (right < area.left() || left > area.right() || bottom < area.top() || top > area.bottom()) return false;
  const std::array<QPointF, 4> corners{area.topLeft(), area.topRight(), area.bottomRight(), area.bottomLeft()};
  for (std::size_t i = 0; i < points.size(); ++i) {
    for (std::size_t j = i + 1; j < points.size(); ++j) {
      const QPointF d = points[j] - points[i];
      if (d.isNull()) continue;
      bool pointsAbove = false, pointsBelow = false;
      for (const QPointF& p : points) {
        const double side = Cross(d, p - points[i]);
        pointsAbove = pointsAbove || side > 0;
        pointsBelow = pointsBelow || side < 0;
      }
      if (pointsAbove && pointsBelow) continue;  // not an edge of the hull
      const bool cornersAbove = std::all_of(corners.begin(), corners.end(), [&](QPointF c) { return Cross(d, c - points[i]) > 0; });
      const bool cornersBelow = std::all_of(corners.begin(), corners.end(), [&](QPointF c) { return Cross(d, c - points[i]) < 0; });
      if ((cornersAbove && !pointsAbove) || (cornersBelow && !pointsBelow)) return false;
    }
  }
  return true;
}

// The segments of path, subpath by subpath: calls subpath(start, segments)
// for each.
template <class Subpath>
void ForEachSubpath(const QPainterPath& path, Subpath subpath) {
  std::vector<Segment> segments;
  QPointF start;
  bool started = false;
  const auto flush = [&] {
    if (started) subpath(start, std::span<const Segment>(segments));
    segments.clear();
  };
  WalkPath(
      path,
      [&](QPointF to) {
        flush();
        start = to;
        started = true;
      },
      [&](QPointF from, QPointF to) { segments.push_back(Segment{{from, to}, 2}); },
      [&](QPointF from, QPointF c1, QPointF c2, QPointF to) { segments.push_back(Segment{{from, c1, c2, to}, 4}); });
  flush();
}

void AddSegment(QPainterPath& path, const Segment& s) {
  if (s.size == 4) {
    path.cubicTo(s.points[1], s.points[2], s.points[3]);
  } else {
    path.lineTo(s.points[1]);
  }
}

}  // namespace

bool VisiblePath::Meets(QPointF a, QPointF b, const QRectF& area) {
  const std::array<QPointF, 2> points{a, b};
  return HullMeets(points, area);
}

bool VisiblePath::Meets(QPointF a, QPointF c1, QPointF c2, QPointF b, const QRectF& area) {
  const std::array<QPointF, 4> points{a, c1, c2, b};
  return HullMeets(points, area);
}

double VisiblePath::CurveLength(QPointF a, QPointF c1, QPointF c2, QPointF b) {
  // A curve of a few lines is measured along the lines the paint engine
  // flattens it into, which its dasher walks.
  constexpr double kMeasuredLines = 1024;
  if (WorkBudget::CurveLines(a, c1, c2, b) <= kMeasuredLines) {
    QPainterPath curve(a);
    curve.cubicTo(c1, c2, b);
    double length = 0;
    for (const QPolygonF& lines : curve.toSubpathPolygons()) {
      for (qsizetype i = 1; i < lines.size(); ++i) length += QLineF(lines[i - 1], lines[i]).length();
    }
    return length;
  }
  // Between the chord and the control polygon; halved a few times, the
  // mean of the two is within a small fraction of the arc length.
  const auto length = [](QPointF d) { return std::hypot(d.x(), d.y()); };
  const auto measure = [&](auto& self, QPointF p0, QPointF p1, QPointF p2, QPointF p3, int depth) -> double {
    const double chord = length(p3 - p0);
    const double polygon = length(p1 - p0) + length(p2 - p1) + length(p3 - p2);
    if (depth == 0 || polygon - chord <= 1e-3 * polygon) return (chord + polygon) / 2;
    const QPointF p01 = (p0 + p1) / 2, p12 = (p1 + p2) / 2, p23 = (p2 + p3) / 2;
    const QPointF p012 = (p01 + p12) / 2, p123 = (p12 + p23) / 2, mid = (p012 + p123) / 2;
    return self(self, p0, p01, p012, mid, depth - 1) + self(self, mid, p123, p23, p3, depth - 1);
  };
  return measure(measure, a, c1, c2, b, 6);
}

QRectF VisiblePath::StrokeReach(const QRectF& picture, const QPen& pen) {
  const double width = pen.widthF();
  const double reach = width * (1 + (pen.joinStyle() == Qt::MiterJoin ? pen.miterLimit() : 0)) + 2;
  return picture.adjusted(-reach, -reach, reach, reach);
}

QPen VisiblePath::RunPen(const QPen& pen, double start) {
  if (start == 0 || pen.style() == Qt::SolidLine) return pen;
  // The dash offset is in pen widths; the phase repeats every period.
  double period = 0;
  for (const qreal d : pen.dashPattern()) period += d;
  const double width = pen.widthF();
  if (!(period > 0 && width > 0)) return pen;
  QPen shifted = pen;
  shifted.setDashOffset(pen.dashOffset() + std::fmod(start / width, period));
  return shifted;
}

std::vector<VisiblePath::Run> VisiblePath::StrokeRuns(const QPainterPath& path, const QRectF& area, bool dashed) {
  const double margin = std::max(area.width(), area.height());
  if (area.adjusted(-margin, -margin, margin, margin).contains(path.controlPointRect())) return {Run{path, 0}};
  QPainterPath kept;       // whole subpaths, and with a solid pen every run
  std::vector<Run> cuts;  // the runs of a dashed pen's subpaths that were cut
  bool cut = false;
  ForEachSubpath(path, [&](QPointF start, std::span<const Segment> given) {
    std::vector<Segment> segments(given.begin(), given.end());
    for (Segment& s : segments) {
      const std::span<const QPointF> points(s.points.data(), static_cast<std::size_t>(s.size));
      s.meets = HullMeets(points, area);
    }
    if (std::all_of(segments.begin(), segments.end(), [](const Segment& s) { return s.meets; })) {
      kept.moveTo(start);
      for (const Segment& s : segments) AddSegment(kept, s);
      return;
    }
    cut = true;
    if (std::none_of(segments.begin(), segments.end(), [](const Segment& s) { return s.meets; })) return;
    const std::size_t n = segments.size();
    // A closed subpath joins its end to its start; cut at a segment left
    // out, a solid stroke keeps every join of the runs. A dashed one keeps
    // its phase from the subpath's start.
    std::size_t first = 0;
    if (!dashed && segments.back().End() == start) {
      while (!(!segments[(first + n - 1) % n].meets && segments[first].meets)) ++first;
    }
    double along = 0;
    QPainterPath* run = nullptr;
    for (std::size_t k = 0; k < n; ++k) {
      const Segment& s = segments[(first + k) % n];
      if (!s.meets) {
        run = nullptr;
      } else {
        if (run == nullptr) {
          if (dashed) {
            cuts.push_back(Run{QPainterPath(), along});
            run = &cuts.back().path;
          } else {
            run = &kept;
          }
          run->moveTo(s.points[0]);
        }
        AddSegment(*run, s);
      }
      if (dashed) {
        along += s.size == 4 ? CurveLength(s.points[0], s.points[1], s.points[2], s.points[3])
                             : std::hypot(s.points[1].x() - s.points[0].x(), s.points[1].y() - s.points[0].y());
      }
    }
  });
  if (!cut) return {Run{path, 0}};
  std::vector<Run> runs;
  if (!kept.isEmpty()) runs.push_back(Run{std::move(kept), 0});
  for (Run& r : cuts) runs.push_back(std::move(r));
  for (Run& r : runs) r.path.setFillRule(path.fillRule());
  return runs;
}

QPainterPath VisiblePath::FarCurvesAsChords(const QPainterPath& path, const QRectF& area) {
  // Every curve of a path whose control points all lie in area meets it.
  if (area.contains(path.controlPointRect())) return path;
  QPainterPath near;
  near.setFillRule(path.fillRule());
  bool changed = false;
  ForEachSubpath(path, [&](QPointF start, std::span<const Segment> segments) {
    near.moveTo(start);
    for (const Segment& s : segments) {
      if (s.size == 4 && !Meets(s.points[0], s.points[1], s.points[2], s.points[3], area)) {
        near.lineTo(s.points[3]);
        changed = true;
      } else {
        AddSegment(near, s);
      }
    }
  });
  return changed ? near : path;
}

}  // namespace wl::gdi
