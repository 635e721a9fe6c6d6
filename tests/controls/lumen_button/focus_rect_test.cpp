/*
 * Checks the dotted focus rectangle by drawing it on a cleared TestHost surface and collecting
 * every pixel that no longer holds the button face colour. Each such pixel has to be black. The
 * expected dot sets are built by hand for a 25x25 surface, a 7-wide surface and a 1x1 surface.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "controls/lumen_button/lumen_button.h"
#include "test_host.h"

namespace wl::controls::testing {
namespace {

using Dots = std::set<std::pair<int, int>>;

// The pixels that the dotted rectangle turns black on a cleared surface.
Dots DotsOn(std::int32_t width, std::int32_t height) {
  TestHost host(width, height);
  LumenButton button(host);
  host.Surface().Cls();
  // The pen is set to red first, so the check below shows that drawing the dots leaves the
  // caller's fore colour as it was.
  const gdi::Colour pen = gdi::MakeColour(0xFF, 0, 0);
  host.Surface().SetForeColor(pen);
  button.DrawDottedFocusRect();
  EXPECT_EQ(host.Surface().ForeColor(), pen);

  Dots dots;
  const gdi::Bitmap& pixels = host.Surface().Pixels();
  for (int y = 0; y < pixels.Height(); ++y) {
    for (int x = 0; x < pixels.Width(); ++x) {
      const gdi::Colour c = gdi::ColourFromPixel(pixels.Pixel(x, y));
      if (c == gdi::DrawingSurface::kButtonFace) continue;
      EXPECT_EQ(c, 0u) << x << "," << y;
      dots.insert({x, y});
    }
  }
  return dots;
}

TEST(DottedFocusRect, NineDotsInEachRunOnTheExitButton) {
  Dots expected;
  // Dots fall on every second pixel. x = 3, 5, ..., 19 is nine per run, so the four runs give 36.
  for (int x = 3; x <= 19; x += 2) {
    expected.insert({x, 2});   // top
    expected.insert({x, 21});  // bottom
  }
  for (int y = 4; y <= 20; y += 2) {
    expected.insert({2, y});   // left
    expected.insert({21, y});  // right
  }
  EXPECT_EQ(expected.size(), 36u);
  EXPECT_EQ(DotsOn(25, 25), expected);
}

TEST(DottedFocusRect, ANarrowSurfaceKeepsOnlyTheSideRuns) {
  Dots expected;
  // On a 7-wide surface the top and bottom runs vanish, and the two side runs sit in adjacent
  // columns 2 and 3.
  for (int y = 4; y <= 21; y += 2) {
    expected.insert({2, y});
    expected.insert({3, y});  // SW - 4
  }
  EXPECT_EQ(DotsOn(7, 25), expected);
}

TEST(DottedFocusRect, ATinySurfaceGetsNoDots) { EXPECT_TRUE(DotsOn(1, 1).empty()); }

}  // namespace
}  // namespace wl::controls::testing
