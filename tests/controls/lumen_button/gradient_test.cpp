// The two-colour band and the four-corner blend.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "controls/lumen_button/lumen_button.h"
#include "platform/gdi/drawing_surface.h"
#include "test_host.h"

namespace wl::controls::testing {
namespace {

// Unpacks 0xRRGGBB into a gdi::Colour, so the tests can write colours in the same hex form that At
// returns.
constexpr gdi::Colour Rgb(std::uint32_t rgb) {
  return gdi::MakeColour(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                         static_cast<std::uint8_t>(rgb));
}

// Designated initialisers have to follow the declaration order, blue first, so this helper takes
// the channels as red, green, blue.
ColourTriplet Triplet(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return {.blue = blue, .green = green, .red = red};
}

std::vector<int> Reds(const std::vector<ColourTriplet>& line) {
  std::vector<int> reds;
  for (const ColourTriplet& t : line) reds.push_back(t.red);
  return reds;
}

// GradientStep(12, 0) gives 0, so a zero count is handled without a division.
TEST(GradientStep, ZeroForNoDifferenceOrNoCount) {
  EXPECT_EQ(LumenButton::GradientStep(0, 7), 0.0F);
  EXPECT_EQ(LumenButton::GradientStep(12, 0), 0.0F);
}

// -255 / 4 is exact in float, but 1 / 3 is not. The result equals the float quotient and differs
// from the double one.
TEST(GradientStep, IsTheQuotientInSinglePrecision) {
  EXPECT_EQ(LumenButton::GradientStep(-255, 4), -63.75F);
  const float third = LumenButton::GradientStep(1, 3);
  EXPECT_EQ(third, static_cast<float>(1.0 / 3.0));
  EXPECT_NE(static_cast<double>(third), 1.0 / 3.0);
}

// A count of 4 gives five entries with both ends included. A step of 2 / 4 = 0.5 gives 0, 0.5, 1,
// 1.5, 2, which round half to even to 0, 0, 1, 2, 2. A count of 0 gives just the start colour.
TEST(BuildGradientLine, RunsFromStartToEndWithHalvesToEven) {
  std::vector<ColourTriplet> line;
  ASSERT_TRUE(LumenButton::BuildGradientLine(line, 4, Triplet(0, 0, 0), Triplet(2, 0, 0)));
  EXPECT_EQ(Reds(line), (std::vector<int>{0, 0, 1, 2, 2}));  // 0.5 -> 0, 1.5 -> 2
  ASSERT_TRUE(LumenButton::BuildGradientLine(line, 0, Triplet(9, 8, 7), Triplet(1, 2, 3)));
  ASSERT_EQ(line.size(), 1u);
  EXPECT_EQ(line[0].red, 9);
  EXPECT_EQ(line[0].blue, 7);
}

// With the step in single precision, 255 - 3 x 247/6 is 131.4999962 (131) and
// 255 - 3 x 245/6 is 132.5000038 (133); in double precision both would be
// exact halves and go to 132.
TEST(BuildGradientLine, UsesTheSinglePrecisionStep) {
  std::vector<ColourTriplet> line;
  ASSERT_TRUE(LumenButton::BuildGradientLine(line, 6, Triplet(255, 0, 0), Triplet(8, 0, 0)));
  EXPECT_EQ(line[3].red, 131);
  EXPECT_EQ(line[6].red, 8);
  ASSERT_TRUE(LumenButton::BuildGradientLine(line, 6, Triplet(0, 255, 0), Triplet(0, 10, 0)));
  EXPECT_EQ(line[3].green, 133);
}

// Both a negative count and INT32_MAX are refused through the return value.
TEST(BuildGradientLine, FailsForANegativeOrAbsurdCount) {
  std::vector<ColourTriplet> line(3);
  EXPECT_FALSE(LumenButton::BuildGradientLine(line, -1, {}, {}));
  EXPECT_FALSE(LumenButton::BuildGradientLine(line, std::numeric_limits<std::int32_t>::max(), {}, {}));
}

// Each test draws on an 8x4 target whose back colour is 0x123456. Untouched treats any pixel that
// still holds it as not drawn.
class FourColour : public ::testing::Test {
 protected:
  FourColour() : button_(host_), target_(8, 4) { target_.SetBackColor(Rgb(0x123456)); }

  bool Draw(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height, std::uint32_t tl,
            std::uint32_t tr, std::uint32_t bl, std::uint32_t br) {
    return button_.DrawGradientFourColour(target_.SurfaceDC(), left, top, width, height, Rgb(tl), Rgb(tr), Rgb(bl),
                                          Rgb(br));
  }
  // Repacks a pixel into 0xRRGGBB for comparison with the hex literals.
  std::uint32_t At(int x, int y) const {
    const gdi::Colour c = gdi::ColourFromPixel(target_.Pixels().Pixel(x, y));
    return (std::uint32_t{gdi::RedOf(c)} << 16) | (std::uint32_t{gdi::GreenOf(c)} << 8) | gdi::BlueOf(c);
  }
  bool Untouched() const {
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 8; ++x) {
        if (At(x, y) != 0x123456) return false;
      }
    }
    return true;
  }

  TestHost host_;
  LumenButton button_;
  gdi::DrawingSurface target_;
};

// Black, red, blue and white corners over 4x2. Red on row 0 steps 255 / 4 = 63.75 per column,
// giving 0, 63.75 -> 0x40, 127.5 -> 0x80 and 191.25 -> 0xBF. The far corner colour is never
// reached. Row 1 holds blue 127.5 -> 0x80 instead of 0xFF, and its green steps 0x20 per column.
TEST_F(FourColour, WorkedExampleFourByTwo) {
  ASSERT_TRUE(Draw(0, 0, 4, 2, 0x000000, 0xFF0000, 0x0000FF, 0xFFFFFF));
  const std::uint32_t row0[] = {0x000000, 0x400000, 0x800000, 0xBF0000};
  const std::uint32_t row1[] = {0x000080, 0x402080, 0x804080, 0xBF6080};
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(At(x, 0), row0[x]) << x;
    EXPECT_EQ(At(x, 1), row1[x]) << x;
  }
  EXPECT_EQ(At(4, 0), 0x123456u);  // nothing beyond the panel
  EXPECT_EQ(At(0, 2), 0x123456u);
}

// Width 2 from 0 to 1 gives 0 and 0.5 -> 0. Width 4 from 0 to 2 gives 0, 0.5 -> 0, 1 and 1.5 -> 2.
// So halves go to the even neighbour.
TEST_F(FourColour, HalvesGoToEven) {
  ASSERT_TRUE(Draw(0, 0, 2, 1, 0x000000, 0x010000, 0x000000, 0x010000));
  EXPECT_EQ(At(0, 0), 0x000000u);
  EXPECT_EQ(At(1, 0), 0x000000u);
  ASSERT_TRUE(Draw(0, 1, 4, 1, 0x000000, 0x020000, 0x000000, 0x020000));
  EXPECT_EQ(At(0, 1), 0x000000u);
  EXPECT_EQ(At(1, 1), 0x000000u);
  EXPECT_EQ(At(2, 1), 0x010000u);
  EXPECT_EQ(At(3, 1), 0x020000u);
}

TEST_F(FourColour, EqualCornersAreFlatAndOnePixelIsTheTopLeftColour) {
  ASSERT_TRUE(Draw(0, 0, 8, 4, 0xA1B2C3, 0xA1B2C3, 0xA1B2C3, 0xA1B2C3));
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) EXPECT_EQ(At(x, y), 0xA1B2C3u);
  }
  ASSERT_TRUE(Draw(2, 1, 1, 1, 0x010203, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF));
  EXPECT_EQ(At(2, 1), 0x010203u);
}

// A width of 0 or less and a negative height return false, while a height of 0 returns true. None
// of these calls changes a pixel.
TEST_F(FourColour, WidthBelowOneFailsHeightZeroSucceedsNeitherDraws) {
  EXPECT_FALSE(Draw(0, 0, 0, 2, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF));
  EXPECT_FALSE(Draw(0, 0, -3, 2, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF));
  EXPECT_FALSE(Draw(0, 0, 4, -1, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF));
  EXPECT_TRUE(Draw(0, 0, 4, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF));
  EXPECT_TRUE(Untouched());
}

// A panel that reaches past the target shows the same pixels as the same
// panel on a target large enough to hold it.
TEST_F(FourColour, APanelPastTheEdgesShowsItsVisiblePart) {
  // The panel origin (-5, -3) on the target corresponds to (10, 10) on the large surface. So
  // target pixel (x, y) has to match large pixel (x + 15, y + 13).
  ASSERT_TRUE(Draw(-5, -3, 20, 9, 0x102030, 0xF0E0D0, 0x00FF00, 0x8000FF));
  gdi::DrawingSurface large(40, 20);
  ASSERT_TRUE(button_.DrawGradientFourColour(large.SurfaceDC(), 10, 10, 20, 9, Rgb(0x102030), Rgb(0xF0E0D0),
                                             Rgb(0x00FF00), Rgb(0x8000FF)));
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(target_.Pixels().Pixel(x, y), large.Pixels().Pixel(x + 15, y + 13)) << x << "," << y;
    }
  }
}

// Sizes and origins at INT32_MAX still return true. In the first call the black-to-white step per
// column is about 255 / 2^31, so the visible columns stay black.
TEST_F(FourColour, HugePanelsDrawOnlyWhatShows) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  EXPECT_TRUE(Draw(0, 0, kMax, kMax, 0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF));
  EXPECT_TRUE(Draw(kMax, kMax, kMax, kMax, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF));
  EXPECT_TRUE(Draw(-kMax, 0, 5, 2, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF));
  EXPECT_EQ(At(7, 3), 0x000000u);  // a step of 255 / 2^31 still rounds to 0 here
}

// The gradient rectangle is left, top, right, bottom with right and bottom excluded. (1, 0, 5, 3)
// fills columns 1 to 4 and rows 0 to 2, so column 0, column 5 and row 3 keep the button face. Mode
// 1 blends top to bottom and mode 0 blends left to right.
TEST(FillGradientRect, ModesAndEmptyRectangles) {
  TestHost host(6, 4);
  LumenButton button(host);
  gdi::DrawingSurface& surface = host.Surface();
  auto colourAt = [&](int x, int y) { return gdi::ColourFromPixel(surface.Pixels().Pixel(x, y)); };

  button.SetGradientRect(1, 0, 5, 3);
  EXPECT_EQ(button.GradientRect(), (gdi::Rect{1, 0, 5, 3}));
  button.FillGradientRect(surface.SurfaceDC(), 1, Rgb(0xFFFFFF), Rgb(0x000000));
  EXPECT_EQ(colourAt(1, 0), Rgb(0xFFFFFF));  // channels of 255 go through the high byte
  EXPECT_EQ(colourAt(4, 0), Rgb(0xFFFFFF));
  EXPECT_EQ(colourAt(1, 2), colourAt(4, 2));  // vertical: one colour per row
  EXPECT_NE(colourAt(1, 2), Rgb(0xFFFFFF));
  EXPECT_EQ(colourAt(0, 0), gdi::DrawingSurface::kButtonFace);
  EXPECT_EQ(colourAt(5, 0), gdi::DrawingSurface::kButtonFace);
  EXPECT_EQ(colourAt(1, 3), gdi::DrawingSurface::kButtonFace);

  surface.Cls();
  button.FillGradientRect(surface.SurfaceDC(), 0, Rgb(0x00FF00), Rgb(0x0000FF));
  EXPECT_EQ(colourAt(1, 0), Rgb(0x00FF00));  // horizontal: colour 1 at the left edge
  EXPECT_EQ(colourAt(2, 0), colourAt(2, 2));  // one colour per column

  surface.Cls();
  // Each rectangle has zero width or zero height, so filling it changes nothing.
  for (const gdi::Rect empty : {gdi::Rect{3, 0, 3, 4}, gdi::Rect{0, 2, 6, 2}, gdi::Rect{5, 3, 1, 0}}) {
    button.SetGradientRect(empty.left, empty.top, empty.right, empty.bottom);
    button.FillGradientRect(surface.SurfaceDC(), 1, Rgb(0x000000), Rgb(0x000000));
  }
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) EXPECT_EQ(colourAt(x, y), gdi::DrawingSurface::kButtonFace);
  }
}

}  // namespace
}  // namespace wl::controls::testing
