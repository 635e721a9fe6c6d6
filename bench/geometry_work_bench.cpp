// What each weight of geometry work in a metafile playback pays for: the
// nanoseconds that one unit of charged work takes, for the paint engine's
// stroker (solid and dashed segments, curves), curve flattening, the scan of
// a clip path's polygon and the cut of strokes to the picture, beside a
// painted pixel of a fill. A weight whose operation takes much longer per
// unit than a painted pixel pays less than its work costs.
//   geometry_work_bench [--benchmark_filter=...]
// Each benchmark reports per_unit: its time over the work it is charged, in
// seconds (1n is a nanosecond).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <random>

#include "platform/picture/band_region.h"
#include "platform/picture/visible_path.h"
#include "platform/picture/work_budget.h"

namespace {

using wl::gdi::BandRegion;
using wl::gdi::VisiblePath;
using wl::gdi::WorkBudget;

constexpr int kPage = 256;

void ReportUnits(benchmark::State& state, double units) {
  state.counters["units"] = units;
  state.counters["per_unit"] =
      benchmark::Counter(units, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

QImage Page() {
  QImage image(kPage, kPage, QImage::Format_ARGB32);
  image.fill(0xFF808080);
  return image;
}

// A polyline of count random points in the rows above the page, within its
// size of it: stroked in full by the paint engine, and outside the rows
// whose pixels and edges are charged.
QPainterPath AbovePage(int count, bool curves) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> x(-kPage, 2 * kPage), y(-kPage, -40);
  QPainterPath path(QPointF(x(random), y(random)));
  for (int i = 0; i < count; ++i) {
    if (curves) {
      path.cubicTo(QPointF(x(random), y(random)), QPointF(x(random), y(random)), QPointF(x(random), y(random)));
    } else {
      path.lineTo(QPointF(x(random), y(random)));
    }
  }
  return path;
}

void Stroke(benchmark::State& state, const QPainterPath& path, const QPen& pen) {
  QImage image = Page();
  const WorkBudget budget(QRect(0, 0, kPage, kPage));
  const double units = static_cast<double>(budget.StrokeWork(path, pen) + WorkBudget::StrokerWork(path, pen));
  for (auto _ : state) {
    QPainter painter(&image);
    painter.strokePath(path, pen);
  }
  ReportUnits(state, units);
}

void BM_PaintedPixel(benchmark::State& state) {
  QImage image = Page();
  const WorkBudget budget(QRect(0, 0, kPage, kPage));
  const QRectF page(0, 0, kPage, kPage);
  for (auto _ : state) {
    QPainter painter(&image);
    painter.fillRect(page, QColor(20, 90, 200));
  }
  ReportUnits(state, static_cast<double>(budget.AreaWork(page)));
}
BENCHMARK(BM_PaintedPixel);

void BM_StrokeSolidSegments(benchmark::State& state) {
  Stroke(state, AbovePage(2000, false), QPen(Qt::black, 8, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
}
BENCHMARK(BM_StrokeSolidSegments);

void BM_StrokeOnePixelSegments(benchmark::State& state) {
  Stroke(state, AbovePage(2000, false), QPen(Qt::black, 0, Qt::DashLine));
}
BENCHMARK(BM_StrokeOnePixelSegments);

void BM_StrokeDashedSegments(benchmark::State& state) {
  // Wide enough that the engine's dasher does not skip the dashes beside the page.
  Stroke(state, AbovePage(2000, false), QPen(Qt::black, 20, Qt::DashDotLine, Qt::RoundCap, Qt::RoundJoin));
}
BENCHMARK(BM_StrokeDashedSegments);

void BM_StrokeSolidCurves(benchmark::State& state) {
  Stroke(state, AbovePage(300, true), QPen(Qt::black, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}
BENCHMARK(BM_StrokeSolidCurves);

void BM_StrokeDashedCurves(benchmark::State& state) {
  Stroke(state, AbovePage(300, true), QPen(Qt::black, 20, Qt::DashLine, Qt::FlatCap, Qt::BevelJoin));
}
BENCHMARK(BM_StrokeDashedCurves);

void BM_FlattenCurves(benchmark::State& state) {
  const QPainterPath path = AbovePage(300, true);
  for (auto _ : state) benchmark::DoNotOptimize(path.toSubpathPolygons());
  ReportUnits(state, static_cast<double>(WorkBudget::FlattenWork(path)));
}
BENCHMARK(BM_FlattenCurves);

// A fill of a polygon whose edges but one lie in the rows above the page,
// and that one reaches down across it.
void BM_FillFarEdges(benchmark::State& state) {
  QImage image = Page();
  const WorkBudget budget(QRect(0, 0, kPage, kPage));
  QPainterPath path = AbovePage(20000, false);
  path.lineTo(kPage / 2.0, kPage);
  path.closeSubpath();
  for (auto _ : state) {
    QPainter painter(&image);
    painter.fillPath(path, QColor(20, 90, 200));
  }
  ReportUnits(state, static_cast<double>(budget.FillWork(path)));
}
BENCHMARK(BM_FillFarEdges);

// Stars scattered over a page of 2048 x 2048, as a clip path is scanned.
void BM_ClipPathScan(benchmark::State& state) {
  const int stars = static_cast<int>(state.range(0));
  constexpr int kClipPage = 2048;
  std::mt19937 random(3);
  std::uniform_real_distribution<double> at(0, kClipPage), radius(2, 14);
  QPainterPath path;
  for (int i = 0; i < stars; ++i) {
    const double x = at(random), y = at(random), r = radius(random);
    QPolygonF star;
    for (int k = 0; k < 5; ++k) star << QPointF(x + r * std::sin(k * 4 * M_PI / 5), y - r * std::cos(k * 4 * M_PI / 5));
    path.addPolygon(star);
    path.closeSubpath();
  }
  const QRect window(0, 0, kClipPage, kClipPage);
  const QPolygon polygon = BandRegion::PathPolygon(path, window, kClipPage);
  const WorkBudget budget(window);
  for (auto _ : state) benchmark::DoNotOptimize(QRegion(polygon, Qt::OddEvenFill));
  ReportUnits(state, static_cast<double>(budget.PolygonScanWork(polygon, kClipPage)));
}
BENCHMARK(BM_ClipPathScan)->Arg(300)->Arg(3000)->Arg(12000);

// The cut of a dashed stroke of far curves, which measures them: charged
// as their flattening.
void BM_CutDashedFarCurves(benchmark::State& state) {
  QPainterPath path = AbovePage(3000, true);
  path = QTransform::fromScale(40, 40).map(path);
  const QPen pen(Qt::black, 20, Qt::DashLine);
  const QRectF reach = VisiblePath::StrokeReach(QRectF(0, 0, kPage, kPage), pen);
  for (auto _ : state) benchmark::DoNotOptimize(VisiblePath::StrokeRuns(path, reach, true));
  ReportUnits(state, static_cast<double>(WorkBudget::FlattenWork(path)));
}
BENCHMARK(BM_CutDashedFarCurves);

// The cut of a solid stroke of far segments: not charged, but bounded by
// the record's size; reported per segment.
void BM_CutSolidFarSegments(benchmark::State& state) {
  QPainterPath path = AbovePage(100000, false);
  path = QTransform::fromScale(40, 40).map(path);
  const QPen pen(Qt::black, 20);
  const QRectF reach = VisiblePath::StrokeReach(QRectF(0, 0, kPage, kPage), pen);
  for (auto _ : state) benchmark::DoNotOptimize(VisiblePath::StrokeRuns(path, reach, false));
  ReportUnits(state, 100000);
}
BENCHMARK(BM_CutSolidFarSegments);

}  // namespace

BENCHMARK_MAIN();
