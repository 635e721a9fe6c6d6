#pragma once
// The parts of a path (target pixels) that can paint within a rectangle,
// found before the paint engine sees the path: a stroke's dasher and joiner
// and a fill's curve flattening walk every segment they are given, inside
// the picture or not.
//
// A line or curve lies wholly outside the rectangle when a line separates
// its control points from the rectangle: a curve lies in their hull.
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <vector>

namespace wl::gdi {

class VisiblePath {
 public:
  // A run of segments of one subpath that the stroke keeps, and how far
  // along that subpath (pixels) the run starts: its dash phase.
  struct Run {
    QPainterPath path;
    double start = 0;
  };

  // The runs of path whose stroke may paint within area, which must be the
  // picture widened by the pen's reach. A segment wholly outside it is left
  // out, and a solid stroke of the runs (subpaths of one path) paints
  // exactly the pixels of the whole path's within area. With nothing left
  // out, path itself is the one run.
  //
  // A dashed stroke is cut only when path reaches further than area's size
  // beyond it: the dasher walks the path in floating point, so that the
  // dashes of a run that starts at the length left out may lie a fraction
  // of a pixel apart from where the whole path's walk puts them.
  static std::vector<Run> StrokeRuns(const QPainterPath& path, const QRectF& area, bool dashed);
  // The picture widened by as far as pen's stroke reaches from its path:
  // half the width, a mitre as long as the limit allows, square caps.
  static QRectF StrokeReach(const QRectF& picture, const QPen& pen);
  // pen with its dashes moved on by start pixels along the path: the pen
  // that strokes a run as the whole path's stroke does.
  static QPen RunPen(const QPen& pen, double start);

  // path with every curve wholly outside area taken as its chord: its fill
  // within area is the same (the curve and its chord bound a part of their
  // hull), and only the curves that reach area are flattened.
  static QPainterPath FarCurvesAsChords(const QPainterPath& path, const QRectF& area);

  // Whether the segment, or the hull of the cubic's control points, meets area.
  static bool Meets(QPointF a, QPointF b, const QRectF& area);
  static bool Meets(QPointF a, QPointF c1, QPointF c2, QPointF b, const QRectF& area);

  // An estimate of a cubic's length, from its control points.
  static double CurveLength(QPointF a, QPointF c1, QPointF c2, QPointF b);
};

}  // namespace wl::gdi
