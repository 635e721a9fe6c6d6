// The parts of a path that can paint within the picture: stroking only the
// runs of segments within a pen's reach paints the pixels of the whole
// path's stroke, for every pen, join, cap and dash style; a path near the
// picture is not cut; and filling far curves as their chords paints exactly
// the pixels of the curves' fill.
#include "platform/picture/visible_path.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <random>
#include <vector>

namespace wl::gdi {
namespace {

constexpr int kPage = 96;
// The paint engine's stroker cuts corners beyond the image it paints on, so
// strokes are compared on an image that holds the whole path, with the page
// at its centre.
constexpr int kRoom = 700;

// The pixels of the page that paint(painter) paints, on an image of the
// page with room around it.
template <class Paint>
QImage Painted(int room, Paint paint) {
  QImage image(kPage + 2 * room, kPage + 2 * room, QImage::Format_ARGB32);
  image.fill(0xFF808080);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.translate(room, room);
    paint(painter);
  }
  return image.copy(room, room, kPage, kPage);
}

int DifferentPixels(const QImage& a, const QImage& b) {
  int different = 0;
  for (int y = 0; y < kPage; ++y) {
    for (int x = 0; x < kPage; ++x) different += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
  }
  return different;
}

// Subpaths of lines and curves whose points are near the page or far from
// it, so that runs leave the page and come back; some subpaths closed, some
// curves wholly far.
QPainterPath RandomPath(std::mt19937& random, double far) {
  std::uniform_real_distribution<double> near(-30, kPage + 30), away(-far, far + kPage), unit(0, 1);
  const auto point = [&] { return unit(random) < 0.4 ? QPointF(near(random), near(random)) : QPointF(away(random), away(random)); };
  QPainterPath path;
  const int subpaths = 1 + static_cast<int>(unit(random) * 3);
  for (int s = 0; s < subpaths; ++s) {
    path.moveTo(point());
    const int segments = 2 + static_cast<int>(unit(random) * 10);
    for (int i = 0; i < segments; ++i) {
      if (unit(random) < 0.3) {
        path.cubicTo(point(), point(), point());
      } else {
        path.lineTo(point());
      }
    }
    if (unit(random) < 0.3) path.closeSubpath();
  }
  return path;
}

struct PenCase {
  const char* name;
  Qt::PenStyle style;
  Qt::PenJoinStyle join;
  Qt::PenCapStyle cap;
};

class StrokeRunsTest : public ::testing::TestWithParam<PenCase> {};

// The stroke of the runs paints the pixels of the whole path's stroke, up
// to a few pixels of rounding: an edge that starts at a cut (a cap instead
// of a join, outside the page) is the same line from another end point, and
// a dashed run starts at the length left out, where the whole path's walk
// sums it segment by segment.
TEST_P(StrokeRunsTest, PaintTheWholeStroke) {
  const PenCase& c = GetParam();
  std::mt19937 random(1234);
  int cut = 0;
  for (int round = 0; round < 60; ++round) {
    const QPainterPath path = RandomPath(random, kRoom - 100);
    QPen pen(QColor(200, 30, 20), 2 + round % 5 * 9.5, c.style, c.cap, c.join);
    const std::vector<VisiblePath::Run> runs =
        VisiblePath::StrokeRuns(path, VisiblePath::StrokeReach(QRectF(0, 0, kPage, kPage), pen), c.style != Qt::SolidLine);
    if (runs.size() != 1 || runs.front().path != path) ++cut;
    const QImage whole = Painted(kRoom, [&](QPainter& p) { p.strokePath(path, pen); });
    const QImage pieces = Painted(kRoom, [&](QPainter& p) {
      for (const VisiblePath::Run& run : runs) p.strokePath(run.path, VisiblePath::RunPen(pen, run.start));
    });
    EXPECT_LE(DifferentPixels(whole, pieces), 3) << "round " << round;
  }
  EXPECT_GT(cut, 40);  // the paths do leave the page
}

TEST(StrokeRunsTest, DashedStrokeNearThePictureIsNotCut) {
  QPainterPath path(QPointF(10, 10));
  path.lineTo(QPointF(300, -100));  // wholly outside, but within the picture's size of the reach
  path.lineTo(QPointF(50, 50));
  const QPen pen(Qt::black, 5, Qt::DashLine);
  const std::vector<VisiblePath::Run> runs =
      VisiblePath::StrokeRuns(path, VisiblePath::StrokeReach(QRectF(0, 0, kPage, kPage), pen), true);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs.front().path, path);
}

INSTANTIATE_TEST_SUITE_P(
    Pens, StrokeRunsTest,
    ::testing::Values(PenCase{"solid_round", Qt::SolidLine, Qt::RoundJoin, Qt::RoundCap},
                      PenCase{"solid_mitre_square", Qt::SolidLine, Qt::MiterJoin, Qt::SquareCap},
                      PenCase{"solid_bevel_flat", Qt::SolidLine, Qt::BevelJoin, Qt::FlatCap},
                      PenCase{"dash_round", Qt::DashLine, Qt::RoundJoin, Qt::RoundCap},
                      PenCase{"dash_dot_mitre", Qt::DashDotLine, Qt::MiterJoin, Qt::SquareCap},
                      PenCase{"dot_flat", Qt::DotLine, Qt::BevelJoin, Qt::FlatCap},
                      PenCase{"dash_dot_dot_round", Qt::DashDotDotLine, Qt::RoundJoin, Qt::FlatCap}),
    [](const ::testing::TestParamInfo<PenCase>& info) { return std::string(info.param.name); });

TEST(FarCurvesAsChordsTest, FillExactlyAsTheCurves) {
  std::mt19937 random(99);
  int changed = 0;
  for (int round = 0; round < 100; ++round) {
    QPainterPath path = RandomPath(random, 6000);
    path.setFillRule(round % 2 == 0 ? Qt::OddEvenFill : Qt::WindingFill);
    const QPainterPath near = VisiblePath::FarCurvesAsChords(path, QRectF(-2, -2, kPage + 4, kPage + 4));
    if (near != path) ++changed;
    const QImage curves = Painted(0, [&](QPainter& p) { p.fillPath(path, QColor(20, 90, 200)); });
    const QImage chords = Painted(0, [&](QPainter& p) { p.fillPath(near, QColor(20, 90, 200)); });
    EXPECT_EQ(DifferentPixels(curves, chords), 0) << "round " << round;
  }
  EXPECT_GT(changed, 30);
}

TEST(VisiblePathTest, HullOfControlPointsDecidesWhetherACurveMeetsTheArea) {
  const QRectF area(0, 0, 10, 10);
  // Every point outside, but on different sides: the hull covers the area.
  EXPECT_TRUE(VisiblePath::Meets(QPointF(-5, -5), QPointF(20, -5), QPointF(20, 20), QPointF(-5, 20), area));
  // Beside a corner, with its bounding box over the area.
  EXPECT_FALSE(VisiblePath::Meets(QPointF(-2, 1), QPointF(-2, 1), QPointF(1, -2), QPointF(1, -2), area));
  EXPECT_FALSE(VisiblePath::Meets(QPointF(-10, 8), QPointF(8, -10), area));
  EXPECT_TRUE(VisiblePath::Meets(QPointF(-10, 18), QPointF(18, -10), area));
  EXPECT_TRUE(VisiblePath::Meets(QPointF(10, 10), QPointF(30, 30), area));  // touching a corner
}

}  // namespace
}  // namespace wl::gdi
