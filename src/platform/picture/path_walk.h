#pragma once
// The segments of a painter path as its elements hold them.
#include <QPainterPath>
#include <QPointF>

namespace wl::gdi {

// Calls move(to) where each subpath starts, line(from, to) for every line
// and curve(from, c1, c2, to) for every cubic of path.
template <class Move, class Line, class Curve>
void WalkPath(const QPainterPath& path, Move move, Line line, Curve curve) {
  QPointF last;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    const QPointF p(e.x, e.y);
    if (e.isCurveTo() && i + 2 < path.elementCount()) {
      const QPointF c2 = path.elementAt(i + 1), to = path.elementAt(i + 2);
      curve(last, p, c2, to);
      last = to;
      i += 2;
      continue;
    }
    if (e.isMoveTo()) {
      move(p);
    } else {
      line(last, p);
    }
    last = p;
  }
}

}  // namespace wl::gdi
