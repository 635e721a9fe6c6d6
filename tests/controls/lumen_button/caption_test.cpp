// The caption: its nine positions, its effects and offsets, with the glyph
// pixels compared against text drawn at the expected places.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "button_render.h"
#include "controls/lumen_button/caption_layout.h"
#include "expected_looks.h"
#include "platform/gdi/text_renderer.h"
#include "test_host.h"

namespace wl::controls::testing {
namespace {

TEST(CaptionPosition, WorkedNumbersOnAnEightyNineByTwentyFiveSurface) {
  // A text 50 x 19 pixels, offsets 0.
  EXPECT_EQ(CaptionPosition(5, 89, 25, 50, 19, 0, 0), (CaptionPlace{18, 2}));  // I(18.5) = 18
  // Alignment 9 is right and bottom: x = 89 - 50 - 3 = 36 and y = 25 - 19 - 1 = 5.
  EXPECT_EQ(CaptionPosition(9, 89, 25, 50, 19, 0, 0), (CaptionPlace{36, 5}));
  // Alignment 1 is left and top: x = offset + 1 and y = offset, which gives (1, 0) here and (4, 1)
  // with offsets 3 and 1.
  EXPECT_EQ(CaptionPosition(1, 89, 25, 50, 19, 0, 0), (CaptionPlace{1, 0}));
  EXPECT_EQ(CaptionPosition(1, 89, 25, 50, 19, 3, 1), (CaptionPlace{4, 1}));
}

TEST(CaptionPosition, EveryAlignment) {
  // 100 x 30 surface, text 41 x 13, offsets 2 and 1: left x = 3, centre x =
  // I(30.5) = 30, right x = 58; top y = 1, middle y = I(8.5) = 8, bottom y = 17.
  const CaptionPlace expected[] = {{3, 1}, {3, 8}, {3, 17}, {30, 1}, {30, 8}, {30, 17}, {58, 1}, {58, 8}, {58, 17}};
  for (std::int32_t alignment = 1; alignment <= 9; ++alignment) {
    EXPECT_EQ(CaptionPosition(alignment, 100, 30, 41, 13, 2, 1), expected[alignment - 1]) << alignment;
  }
  // Alignments outside 1 to 9 give the origin, with no offsets added.
  EXPECT_EQ(CaptionPosition(0, 100, 30, 41, 13, 2, 1), (CaptionPlace{0, 0}));
  EXPECT_EQ(CaptionPosition(10, 100, 30, 41, 13, 2, 1), (CaptionPlace{0, 0}));
}

// What the caption tests draw with: a face that every machine has.
const gdi::StdFont kFont = *gdi::MakeFont("DejaVu Sans", 12, true);
const std::string kText = "Modify";
// Caption, effect and grey are three distinct colours, so a copy drawn in the wrong colour shows
// up as a difference.
constexpr gdi::Colour kFore = gdi::MakeColour(0xFF, 0x00, 0x00);
constexpr gdi::Colour kEffect = gdi::MakeColour(0x00, 0xC0, 0x00);
constexpr gdi::Colour kGrey = gdi::MakeColour(0x80, 0x80, 0x80);

// Rounds to the nearest integer, with halves going to the even neighbour under the default
// rounding mode: 18.5 gives 18, 30.5 gives 30 and 8.5 gives 8.
std::int32_t I(double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }

// The place of the caption, from the position table.
std::pair<std::int32_t, std::int32_t> ExpectedPlace(std::int32_t alignment, double sw, double sh, int oX, int oY) {
  // The text is measured with the button's own font, so the expected places follow whatever extent
  // the font engine reports.
  const gdi::TextExtent text = gdi::MeasureText(kFont, kText);
  const double tw = text.width;
  const double th = text.height;
  const std::int32_t left = oX + 1;
  const std::int32_t centre = I(oX + (sw / 2 - tw / 2 - 1));
  const std::int32_t right = I(sw - tw - 3 + oX);
  const std::int32_t top = oY;
  const std::int32_t middle = I(oY + (sh / 2 - th / 2 - 1));
  const std::int32_t bottom = I(sh - th - 1 + oY);
  switch (alignment) {
    case 1: return {left, top};
    case 2: return {left, middle};
    case 3: return {left, bottom};
    case 4: return {centre, top};
    case 5: return {centre, middle};
    case 6: return {centre, bottom};
    case 7: return {right, top};
    case 8: return {right, middle};
    case 9: return {right, bottom};
    // Any other alignment prints at the origin without offsets, as CaptionPosition does for 0 and
    // 10.
    default: return {0, 0};
  }
}

// One extra print of the caption, shifted by dx and dy and drawn in colour.
struct Copy {
  int dx;
  int dy;
  gdi::Colour colour;
};

// The copies of each effect in their order, before the caption itself.
std::vector<Copy> CopiesOf(std::int32_t effect) {
  // Effects 1 and 6, and any other number, add no copies. Effect 5 is a single shadow two pixels
  // down and right, and effect 4 is four outline copies.
  switch (effect) {
    case 2: return {{-1, -1, kEffect}, {1, 1, kGrey}};
    case 3: return {{1, 1, kEffect}, {-1, 0, kGrey}};
    case 4: return {{1, 0, kEffect}, {-1, 0, kEffect}, {0, -1, kEffect}, {0, 1, kEffect}};
    case 5: return {{2, 2, kEffect}};
    default: return {};
  }
}

// ButtonSpec has no field for the effect colour, so it goes in through configure, which runs after
// the other properties and before the paint.
ButtonSpec CaptionSpec(std::int32_t alignment, std::int32_t effect) {
  ButtonSpec spec;
  spec.theme = 1;
  spec.width = 89;
  spec.height = 25;
  spec.caption = kText;
  spec.font = kFont.Name;
  spec.size = kFont.Size;
  spec.bold = kFont.Bold;
  spec.align = alignment;
  spec.effect = effect;
  spec.foreColour = kFore;
  spec.configure = [](LumenButton& button) { button.SetCaptionEffectColor(kEffect); };
  return spec;
}

void Print(ExpectedCanvas& canvas, std::int32_t x, std::int32_t y, gdi::Colour colour) {
  gdi::DrawTextAt(*canvas.Surface().SurfaceDC().Target(), kFont, x, y, colour, kText);
}

// A disabled caption is one plain print in the disabled colour, whatever the effect. An enabled
// caption is drawn only for effects 1 to 5, with the copies first so the caption lies on top. For
// any other effect the face stays bare.
Image ExpectedWithCaption(std::int32_t alignment, std::int32_t effect, bool enabled = true, int oX = 0,
                          int oY = 0) {
  auto canvas = ExpectedButton({.theme = 1, .width = 89, .height = 25, .enabled = enabled});
  const auto [x, y] = ExpectedPlace(alignment, 89, 25, oX, oY);
  if (!enabled) {
    Print(*canvas, x, y, gdi::MakeColour(0xB7, 0xB6, 0xBA));
  } else if (effect >= 1 && effect <= 5) {
    for (const Copy& copy : CopiesOf(effect)) Print(*canvas, x + copy.dx, y + copy.dy, copy.colour);
    Print(*canvas, x, y, kFore);
  }
  return canvas->Snapshot();
}

// The face with no caption at all: what the button must show when the caption routine draws
// nothing.
Image FaceOnly(bool enabled = true) {
  return ExpectedButton({.theme = 1, .width = 89, .height = 25, .enabled = enabled})->Snapshot();
}

TEST(CaptionPixels, NineAlignmentsTimesSixEffects) {
  // Without a font engine the text measures zero wide, and a blank caption would then match every
  // expectation.
  ASSERT_GT(gdi::MeasureText(kFont, kText).width, 0) << "no font engine";
  for (std::int32_t alignment = 1; alignment <= 9; ++alignment) {
    for (std::int32_t effect = 1; effect <= 6; ++effect) {
      const Image actual = RenderButton(CaptionSpec(alignment, effect));
      EXPECT_EQ(FirstDifference(actual, ExpectedWithCaption(alignment, effect)), "")
          << "alignment " << alignment << ", effect " << effect;
    }
  }
  // The caption really shows: a test that compared two empty faces would pass too.
  EXPECT_NE(RenderButton(CaptionSpec(5, 1)), FaceOnly());
}

// Effect 6 draws no caption when enabled, yet here it still gets the single disabled print.
TEST(CaptionPixels, DisabledPrintsOncePlainlyInTheDisabledColour) {
  for (const std::int32_t effect : {1, 4, 6}) {
    ButtonSpec spec = CaptionSpec(5, effect);
    spec.enabled = false;
    EXPECT_EQ(FirstDifference(RenderButton(spec), ExpectedWithCaption(5, effect, false)), "") << effect;
  }
}

TEST(CaptionPixels, OffsetsMoveTheCaption) {
  ButtonSpec spec = CaptionSpec(1, 1);
  spec.configure = [](LumenButton& button) {
    button.SetCaptionOffsetX(3);
    button.SetCaptionOffsetY(1);
  };
  // With offsets 3 and 1 the left x becomes 3 + 1 = 4 and the top y becomes 1.
  EXPECT_EQ(FirstDifference(RenderButton(spec), ExpectedWithCaption(1, 1, true, 3, 1)), "");
}

TEST(CaptionPixels, OffsetsOutsideAByteDrawNoCaptionInAnyLook) {
  // Each pair has one offset outside 0 to 255: 256 and 300 above that range, -1 below it.
  for (const auto& offsets : {std::pair<std::int16_t, std::int16_t>{256, 0}, {-1, 0}, {0, 300}}) {
    const std::int16_t offsetX = offsets.first;
    const std::int16_t offsetY = offsets.second;
    for (const bool enabled : {true, false}) {
      ButtonSpec spec = CaptionSpec(5, 1);
      spec.enabled = enabled;
      spec.configure = [offsetX, offsetY](LumenButton& button) {
        button.SetCaptionOffsetX(offsetX);
        button.SetCaptionOffsetY(offsetY);
      };
      // In both the enabled and the disabled look the face stays as it is, with neither copies nor
      // caption.
      EXPECT_EQ(FirstDifference(RenderButton(spec), FaceOnly(enabled)), "") << offsetX << "," << offsetY;
    }
  }
}

TEST(CaptionPixels, AnAlignmentOutsideOneToNinePrintsAtTheOriginWhateverTheOffsets) {
  // Alignment 0 ignores the offsets, so an X offset of 300, which elsewhere ends the caption,
  // changes nothing here. The shadow and the caption still print from the origin.
  ButtonSpec spec = CaptionSpec(0, 5);
  spec.configure = [](LumenButton& button) {
    button.SetCaptionOffsetX(300);
    button.SetCaptionEffectColor(kEffect);
  };
  EXPECT_EQ(FirstDifference(RenderButton(spec), ExpectedWithCaption(0, 5)), "");
}

TEST(CaptionPixels, ShadowOffsetsOutsideAByteEndTheCaptionBeforeAnythingIsPrinted) {
  ButtonSpec spec = CaptionSpec(5, 5);
  spec.configure = [](LumenButton& button) {
    button.SetCaptionEffectColor(kEffect);
    // A shadow offset of -1 ends the routine before the shadow copy is printed, so not even the
    // effect colour shows.
    button.SetShadowOffsetY(-1);
  };
  EXPECT_EQ(FirstDifference(RenderButton(spec), FaceOnly()), "");
}

// The colour the caption routine leaves as the surface's pen and text colour.
class CaptionForeColour : public ::testing::Test {
 protected:
  // One button on an 89 x 25 host, set up once and drawn again by each check.
  CaptionForeColour() : host_(89, 25), button_(host_) {
    button_.InitDefaults();
    button_.SetFont(gdi::MakeFont(kFont.Name, kFont.Size, kFont.Bold));
    button_.SetCaption(kText);
    button_.SetForeColor(kFore);
    button_.SetCaptionEffectColor(kEffect);
  }
  // DrawButton is called directly, and the surface's fore colour then holds the last colour the
  // caption routine set.
  gdi::Colour ForeColourAfterDrawing() {
    button_.DrawButton();
    return host_.Surface().ForeColor();
  }
  TestHost host_;
  LumenButton button_;
};

TEST_F(CaptionForeColour, EveryEffectEndsWithThePropertyForeColor) {
  for (std::int32_t effect = 1; effect <= 6; ++effect) {
    button_.SetCaptionEffect(effect);
    EXPECT_EQ(ForeColourAfterDrawing(), kFore) << effect;
  }
}

// A shadow offset of -1 stops the routine while the effect colour is still set, and DrawCaption
// reports the stop by returning false.
TEST_F(CaptionForeColour, AFailedShadowLeavesTheEffectColour) {
  button_.SetCaptionEffect(5);
  button_.SetShadowOffsetX(-1);
  EXPECT_EQ(ForeColourAfterDrawing(), kEffect);
  EXPECT_FALSE(button_.DrawCaption(kText, 5));
}

// A disabled button ends with CaptionDisableColor, not ForeColor, as the pen and text colour.
TEST_F(CaptionForeColour, DisabledUsesTheDisabledColour) {
  button_.SetEnabled(kFalse);
  button_.SetCaptionDisableColor(gdi::MakeColour(1, 2, 3));
  EXPECT_EQ(ForeColourAfterDrawing(), gdi::MakeColour(1, 2, 3));
}

TEST_F(CaptionForeColour, OffsetsOutsideAByteFailTheRoutine) {
  // DrawCaption returns whether it got through: true with offsets 0, false once an offset leaves 0
  // to 255.
  EXPECT_TRUE(button_.DrawCaption(kText, 5));
  button_.SetCaptionOffsetX(-1);
  EXPECT_FALSE(button_.DrawCaption(kText, 5));
  EXPECT_TRUE(button_.DrawCaption(kText, 0));  // the offsets play no part there
}

}  // namespace
}  // namespace wl::controls::testing
