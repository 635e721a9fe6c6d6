// The paint routine's frame: window region, corner size, font, and what a
// theme number outside 1 to 9 draws.
#include <gtest/gtest.h>

#include <algorithm>

#include "button_render.h"
#include "controls/lumen_button/lumen_button.h"
#include "expected_looks.h"
#include "platform/gdi/gdi.h"
#include "test_host.h"

namespace wl::controls::testing {
namespace {

TEST(DrawButtonRegion, TheExitButtonGetsARoundedRegionOneSmallerThanTheCorners) {
  TestHost host(25, 25);
  LumenButton button(host);
  button.InitDefaults();
  ASSERT_NE(host.LastRegion(), nullptr);
  EXPECT_TRUE(*host.LastRegion() == *gdi::CreateRoundRectRgn(0, 0, 25, 25, 4, 4));
  EXPECT_TRUE(host.LastRegionRedraw());
}

TEST(DrawButtonRegion, IsHandedOverAgainOnlyWhenItsShapeChanges) {
  TestHost host(89, 25);
  LumenButton button(host);
  button.InitDefaults();
  host.ClearRecords();
  button.HostPaint();
  button.HostPaint();
  button.SetCaption("again");
  EXPECT_EQ(host.RegionCount(), 0);

  button.SetRoundedValue(9);
  EXPECT_EQ(host.RegionCount(), 1);
  EXPECT_TRUE(*host.LastRegion() == *gdi::CreateRoundRectRgn(0, 0, 89, 25, 8, 8));
  host.Surface().Resize(120, 30);
  button.HostPaint();
  EXPECT_EQ(host.RegionCount(), 2);
  EXPECT_TRUE(*host.LastRegion() == *gdi::CreateRoundRectRgn(0, 0, 120, 30, 8, 8));
}

TEST(DrawButtonRoundedValue, BelowOneIsRaisedToOne) {
  for (const std::int32_t rounded : {0, -7}) {
    TestHost host(89, 25);
    LumenButton button(host);
    button.InitDefaults();
    button.SetRoundedValue(rounded);
    EXPECT_EQ(button.RoundedValue(), 1);
    EXPECT_TRUE(*host.LastRegion() == *gdi::CreateRoundRectRgn(0, 0, 89, 25, 0, 0));
  }
  // Every outline then has corners of one pixel.
  for (std::int32_t theme = 1; theme <= 9; ++theme) {
    ButtonSpec spec;
    spec.theme = theme;
    spec.rounded = 0;
    const Image actual = RenderButton(spec);
    const Image expected = ExpectedButton({.theme = theme, .rounded = 1})->Snapshot();
    EXPECT_EQ(FirstDifference(actual, expected), "") << theme;
  }
}

TEST(DrawButtonFont, TheSurfaceTakesTheButtonsFontObject) {
  TestHost host(89, 25);
  LumenButton button(host);
  button.InitDefaults();
  const gdi::FontRef font = gdi::MakeFont("Arial", 8.25, true);
  button.SetFont(font);
  host.Surface().SetFont(gdi::MakeFont("Tahoma", 8.25));
  button.DrawButton();
  EXPECT_EQ(host.Surface().Font(), font);

  // Without a font object the surface keeps the one it has.
  const gdi::FontRef kept = host.Surface().Font();
  button.SetFont(nullptr);
  button.DrawButton();
  EXPECT_EQ(host.Surface().Font(), kept);
}

// Outside 1 to 9 no face, icon or caption is drawn; only the focus dots while
// the cursor is over the control and FocusDottedRect is True.
TEST(DrawButtonTheme, OutsideOneToNineDrawsOnlyTheDotsOfAHoveredControl) {
  struct Case {
    std::int32_t theme;
    bool enabled, hover, focus, pressed, dotted;
    bool dots;
  };
  const Case cases[] = {
      {0, true, false, false, false, true, false},  {10, true, false, true, true, true, false},
      {0, true, true, false, false, true, true},    {10, true, true, true, true, true, true},
      {-1, true, true, false, false, false, false}, {0, false, false, false, false, true, false},
  };
  for (const Case& c : cases) {
    ButtonSpec spec;
    spec.theme = c.theme;
    spec.caption = "Modify";
    spec.enabled = c.enabled;
    spec.hover = c.hover;
    spec.focus = c.focus;
    spec.pressed = c.pressed;
    spec.dotted = c.dotted;
    const Image actual = RenderButton(spec);

    ExpectedCanvas canvas(89, 25, 5);
    canvas.Clear();
    if (c.dots) canvas.FocusDots();
    EXPECT_EQ(FirstDifference(actual, canvas.Snapshot()), "") << "theme " << c.theme << " hover " << c.hover;
  }
}

TEST(DrawButtonTheme, OutsideOneToNineStillSetsRegionAndFont) {
  TestHost host(25, 25);
  LumenButton button(host);
  button.InitDefaults();
  button.SetTheme(12);
  button.SetRoundedValue(3);
  EXPECT_TRUE(*host.LastRegion() == *gdi::CreateRoundRectRgn(0, 0, 25, 25, 2, 2));
  EXPECT_EQ(host.Surface().Font(), button.Font());
}

// A button keeps what it computed for a size and colours (coordinates, bands,
// panels) between redraws: after a new size or new colours it must draw what
// a button that never had the old ones draws.
TEST(DrawButtonKept, ANewSizeOrThemeDrawsAsAFreshButton) {
  auto paint = [](LumenButton& button, TestHost& host, std::int32_t theme, std::int32_t width, std::int32_t height) {
    host.Surface().Resize(width, height);
    host.Surface().SetBackColor(gdi::DrawingSurface::kButtonFace);  // the same start whatever was drawn before
    button.SetTheme(theme);
    button.HostPaint();
    return host.Surface().Pixels().Bits();
  };
  TestHost reusedHost(89, 25);
  LumenButton reused(reusedHost);
  reused.InitDefaults();
  reused.SetCaption("Get Device");
  const struct {
    std::int32_t theme, width, height;
  } steps[] = {{5, 201, 25}, {5, 585, 25}, {5, 201, 31}, {1, 201, 31}, {3, 585, 25}, {5, 89, 25}, {1, 201, 25}};
  for (const auto& step : steps) {
    TestHost freshHost(89, 25);
    LumenButton fresh(freshHost);
    fresh.InitDefaults();
    fresh.SetCaption("Get Device");
    const auto want = paint(fresh, freshHost, step.theme, step.width, step.height);
    const auto got = paint(reused, reusedHost, step.theme, step.width, step.height);
    ASSERT_TRUE(std::equal(got.begin(), got.end(), want.begin(), want.end()))
        << "theme " << step.theme << " at " << step.width << " x " << step.height;
  }
}

}  // namespace
}  // namespace wl::controls::testing
