// Metafiles whose strokes, fills and clip paths lie almost all far outside
// the picture, through the load front end: each plays in full (its mark
// shows) or stops at the budget, and small files of the same build paint
// exactly the pixels of their line across the page alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/c_bitmap32.h"
#include "support/geometry_bombs.h"
#include "support/loaded_image.h"

namespace wl::imaging {
namespace {

using test::GeometryBomb;
using test::GeometryBombShape;

std::string CaseName(const GeometryBombShape& s) {
  std::string name = std::string(test::GeometryBombName(s.kind)) + "_" + std::to_string(s.count) + "_pen_" +
                     std::to_string(s.penStyle) + "_" + std::to_string(s.penPixels) + "_scale_" + std::to_string(s.scale) +
                     "_x" + std::to_string(s.records);
  for (char& ch : name) {
    if (ch == '-') ch = '_';
  }
  return name;
}

test::LoadedImage Load(std::vector<std::uint8_t> bytes) {
  cBitmap32 image;
  const bool loaded = image.LoadPicture_Stream(bytes);
  return test::Capture(loaded, image);
}

// 0xAARRGGBB of the picture at x, y from the top left.
std::uint32_t PictureArgb(const test::LoadedImage& image, std::int32_t x, std::int32_t y) {
  const auto [b, g, r, a] = test::PixelAt(image, x, y);
  return (std::uint32_t{a} << 24) | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}

std::uint32_t OpaqueArgb(std::uint32_t colour) {
  return 0xFF000000u | ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

struct BombCase {
  GeometryBombShape shape;
  bool marked;  // the playback reached the last record
};

void PrintTo(const BombCase& c, std::ostream* out) { *out << CaseName(c.shape); }

class GeometryBombTest : public ::testing::TestWithParam<BombCase> {};

TEST_P(GeometryBombTest, PlaysInFullOrStopsAtTheBudget) {
  const BombCase& c = GetParam();
  const test::LoadedImage image = Load(test::GeometryBombFile(c.shape));
  ASSERT_TRUE(image.result);
  ASSERT_EQ(image.width, static_cast<std::int32_t>(c.shape.pixels));
  const std::uint32_t mark = PictureArgb(image, 2, 2);
  EXPECT_EQ(mark == OpaqueArgb(test::kMarkColour), c.marked) << std::hex << mark;
}

TEST_P(GeometryBombTest, HalfAFileLoadsNothing) {
  std::vector<std::uint8_t> bytes = test::GeometryBombFile(GetParam().shape);
  bytes.resize(bytes.size() / 2);
  EXPECT_FALSE(Load(std::move(bytes)).result);
}

constexpr bool kMarked = true;
using enum GeometryBomb;

INSTANTIATE_TEST_SUITE_P(
    Kinds, GeometryBombTest,
    ::testing::Values(BombCase{{EmfFarPolyline, 96, 200000, test::kDashDotPen, 100, 1}, kMarked},
                      BombCase{{EmfStrokedPath, 96, 200000, test::kDashDotPen, 100, 1}, kMarked},
                      BombCase{{EmfFarPolyline, 96, 200000, test::kMitredSolidPen, 1000, 1}, kMarked},
                      BombCase{{EmfFarBeziers, 96, 60001, test::kDashPen, 1000, 10}, kMarked},
                      // Measuring its far curves for the dashes' phase does not fit.
                      BombCase{{EmfFarBeziers, 96, 240001, test::kDashPen, 1000, 10}, !kMarked},
                      BombCase{{EmfStrokedFilledBeziers, 96, 60001, test::kDashPen, 1000, 10}, kMarked},
                      BombCase{{EmfFarBeziers, 96, 240001, test::kSolidPen, 256, 256}, kMarked},
                      BombCase{{WmfFarPolylines, 96, 16000, test::kDashDotPen, 100, 1, 4}, kMarked},
                      BombCase{{EmfFarBezierClipPath, 96, 240000, test::kSolidPen, 0, 8}, kMarked},
                      BombCase{{EmfRotatedClipPaths, 2048, 2000, test::kSolidPen, 0, 1, 1000}, kMarked}),
    [](const ::testing::TestParamInfo<BombCase>& info) { return CaseName(info.param.shape); });

// A small file of each stroke kind paints exactly the pixels of the same
// file with only its line (or curve) across the page: the far points paint
// nothing, and the dashes across the page are those of a path that starts
// there.
class SmallStrokeTest : public ::testing::TestWithParam<GeometryBombShape> {};

TEST_P(SmallStrokeTest, PaintsOnlyTheLineAcrossThePage) {
  const GeometryBombShape far = GetParam();
  GeometryBombShape across = far;
  across.count = far.kind == EmfFarBeziers ? 4 : 2;
  const test::LoadedImage withFar = Load(test::GeometryBombFile(far));
  const test::LoadedImage alone = Load(test::GeometryBombFile(across));
  ASSERT_TRUE(withFar.result);
  ASSERT_TRUE(alone.result);
  ASSERT_EQ(withFar.pixels.size(), alone.pixels.size());
  EXPECT_TRUE(withFar.pixels == alone.pixels);
  int pen = 0;  // the line is drawn
  for (std::int32_t y = 0; y < alone.height; ++y) {
    for (std::int32_t x = 0; x < alone.width; ++x) pen += PictureArgb(alone, x, y) == OpaqueArgb(test::kBombPenColour) ? 1 : 0;
  }
  EXPECT_GT(pen, 100);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SmallStrokeTest,
                         ::testing::Values(GeometryBombShape{EmfFarPolyline, 96, 40, test::kMitredSolidPen, 10, 1},
                                           GeometryBombShape{EmfFarPolyline, 96, 40, test::kDashDotPen, 10, 1},
                                           GeometryBombShape{EmfStrokedPath, 96, 40, test::kDashDotPen, 10, 1},
                                           GeometryBombShape{EmfFarBeziers, 96, 40, test::kDashPen, 10, 1},
                                           GeometryBombShape{EmfFarBeziers, 96, 40, test::kSolidPen, 10, 1},
                                           GeometryBombShape{WmfFarPolylines, 96, 40, test::kDashDotPen, 10, 1, 3}),
                         [](const ::testing::TestParamInfo<GeometryBombShape>& info) { return CaseName(info.param); });

}  // namespace
}  // namespace wl::imaging
