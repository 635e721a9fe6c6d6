// Themes 2, 4 and 6 to 9 at fixed sizes, with every rectangle and line end
// written as the whole numbers it comes to there: where the panels stand,
// where the bands split, which columns and rows no step reaches, and theme
// 9's own focus and pressed looks.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "button_render.h"
#include "expected_looks.h"
#include "image.h"
#include "platform/gdi/drawing_surface.h"

namespace wl::controls::testing {
namespace {

// Pixels that no drawing step reaches still hold this colour, which the unpainted-column test
// compares against.
constexpr std::uint32_t kCleared = gdi::DrawingSurface::kButtonFace;

struct Flags {
  bool hover = false;
  bool focus = false;
  bool pressed = false;
};

// Leaves every other ButtonSpec field at its default; a case that needs a disabled button sets
// enabled afterwards, as the table test does.
ButtonSpec SpecFor(std::int32_t theme, std::int32_t width, std::int32_t height, Flags flags) {
  ButtonSpec spec;
  spec.theme = theme;
  spec.width = width;
  spec.height = height;
  spec.hover = flags.hover;
  spec.focus = flags.focus;
  spec.pressed = flags.pressed;
  return spec;
}

struct LayoutCase {
  const char* name;
  std::int32_t theme, width, height;
  Flags flags;
  bool enabled;
  // The looks the state selects, on a cleared surface, with literal numbers.
  std::function<void(ExpectedCanvas&)> draw;
};

// Theme 2 at 100 x 30: the panels at x = 0, 25, 49 and 74.
void Onyx100x30Base(ExpectedCanvas& c) {
  // The upper band ends at row 15, half of 30. The middle band runs to row 20, two thirds of 30,
  // where the bottom-third panels start, 10 rows high.
  c.BandV(0, 0, 100, 15, 0xC4CCCC, 0x556477);
  c.BandV(0, 15, 100, 20, 0x000000, 0x0D1D33);
  // The panels are 25 wide at x = 0, 25, 49 and 74, so the last one ends at column 98 and column
  // 99 of rows 20 to 29 is left unpainted. Only the outer panels take a different colour on their
  // outer side.
  c.Panel(0, 20, 25, 10, 0x0D1D33, 0x0D1D33, 0x091423, 0x194F6F);
  c.Panel(25, 20, 25, 10, 0x0D1D33, 0x0D1D33, 0x194F6F, 0x194F6F);
  c.Panel(49, 20, 25, 10, 0x0D1D33, 0x0D1D33, 0x194F6F, 0x194F6F);
  c.Panel(74, 20, 25, 10, 0x0D1D33, 0x0D1D33, 0x194F6F, 0x091423);
}

// Theme 4 at 89 x 25: M = 8, SW/2 = 44 and SW/2-1 = 44.
void Amber89x25Base(ExpectedCanvas& c) {
  // M = 8 is where the upper band stops and the lower one starts; the lower band reaches column 88
  // while the upper stops at 87.
  c.BandV(1, 1, 87, 8, 0xCFD3DA, 0xC1C6CF);
  c.BandV(1, 8, 88, 23, 0xB4BBC5, 0xE7F0F1);
  c.Outline(0, 0, 88, 24, 0xAEB0B4);
  c.Outline(1, 1, 87, 23, 0xE8EAED);
}

// Theme 6 at 100 x 30: split at row 14, strips at columns 0-1 and 97-99.
void Pearl100x30Base(ExpectedCanvas& c) {
  // At height 30 the split is row 14, not 15. The end strips are drawn over the full-width bands,
  // and the outline goes on top last.
  c.BandV(0, 0, 100, 14, 0xFAFAFA, 0xE0E1E1);
  c.BandV(0, 14, 100, 30, 0xB8BFC8, 0xE7EAEC);
  c.BandV(0, 0, 2, 14, 0xF7F9FA, 0xECEEF0);
  c.BandV(0, 14, 2, 30, 0xDCE2E8, 0xEDF0F2);
  c.BandV(97, 0, 100, 14, 0xF7F9FA, 0xECEEF0);
  c.BandV(97, 14, 100, 30, 0xDCE2E8, 0xEDF0F2);
  c.Outline(0, 0, 99, 29, 0x4B565D);
}

// Theme 6's pressed look 100 wide: panels at x = 1, 25 and 74, 25, 50 and 25
// wide; the upper ones from row 1, `upper` rows high, the lower ones from row
// `split`, `lower` rows high; strips split at `split`; lines on rows 1 and
// `line`.
void Pearl100Pressed(ExpectedCanvas& c, double height, double split, double upper, double lower, double line) {
  // The middle panel overlaps each outer panel by one column: 1 + 25 reaches column 25 where it
  // starts, and 25 + 50 reaches column 74 where the right panel starts.
  c.Panel(1, 1, 25, upper, 0xDEF5FF, 0xF3FFFF, 0x8ACCED, 0x9BE2FF);
  c.Panel(25, 1, 50, upper, 0xF3FFFF, 0xF3FFFF, 0x9BE2FF, 0x9BE2FF);
  c.Panel(74, 1, 25, upper, 0xF3FFFF, 0xDEF5FF, 0x9BE2FF, 0x8ACCED);
  c.Panel(1, split, 25, lower, 0x4FA1D2, 0x5DB5E2, 0xA0D6F5, 0xB1E9FF);
  c.Panel(25, split, 50, lower, 0x5DB5E2, 0x5DB5E2, 0xB1E9FF, 0xB1E9FF);
  c.Panel(74, split, 25, lower, 0x5DB5E2, 0x4FA1D2, 0xB1E9FF, 0xA0D6F5);
  // The strips come after the panels, so columns 0-1 and 97-99 show strip colours over the panel
  // ends.
  c.BandV(0, 0, 2, split, 0xC7DFF2, 0x7FBEE2);
  c.BandV(0, split, 2, height, 0x4394C8, 0x8AC1E3);
  c.BandV(97, 0, 100, split, 0xC7DFF2, 0x7FBEE2);
  c.BandV(97, split, 100, height, 0x4394C8, 0x8AC1E3);
  // The outline, drawn last, covers row 0, row height - 1 and the two end columns.
  c.Line(0, 1, 100, 1, 0x91C0DF);
  c.Line(0, line, 100, line, 0x91C0DF);
  c.Outline(0, 0, 99, height - 1, 0x1F57A8);
}

// Theme 6's base look at 100 x H with the split row given.
void PearlBaseAt(ExpectedCanvas& c, double height, double split) {
  // The same steps as Pearl100x30Base with the height and the split left open, for the cases 25
  // and 31 rows high.
  c.BandV(0, 0, 100, split, 0xFAFAFA, 0xE0E1E1);
  c.BandV(0, split, 100, height, 0xB8BFC8, 0xE7EAEC);
  c.BandV(0, 0, 2, split, 0xF7F9FA, 0xECEEF0);
  c.BandV(0, split, 2, height, 0xDCE2E8, 0xEDF0F2);
  c.BandV(97, 0, 100, split, 0xF7F9FA, 0xECEEF0);
  c.BandV(97, split, 100, height, 0xDCE2E8, 0xEDF0F2);
  c.Outline(0, 0, 99, height - 1, 0x4B565D);
}

// Themes 7 to 9 at 100 x 25: the edge lines E1 to E8 in order.
void EdgeLines100x25(ExpectedCanvas& c, const std::array<std::uint32_t, 8>& k, std::size_t count = 8) {
  // Each row holds one edge line's x1, y1, x2, y2 at 100 x 25: top, left, bottom and right, then
  // the inner ring one pixel further in.
  const double ends[8][4] = {{2, 1, 97, 1},  {1, 2, 1, 22},   {2, 22, 97, 22}, {97, 2, 97, 22},
                             {2, 2, 97, 2},  {2, 2, 2, 22},   {2, 21, 97, 21}, {96, 2, 96, 22}};
  // count cuts the list to its first lines, so lavender's pressed look draws only the outer four.
  for (std::size_t i = 0; i < count; ++i) c.Line(ends[i][0], ends[i][1], ends[i][2], ends[i][3], k[i]);
}

// Shared by the hover case and the hover-with-focus case, which must match exactly, because focus
// adds no dots while theme 7 is hovered.
void Cream100x25Hover(ExpectedCanvas& c) {
  c.BandV(0, 0, 100, 25, 0xFCFCFB, 0xF0F0EA);
  c.Outline(0, 0, 99, 24, 0x003C74);
  EdgeLines100x25(c, {0xFFF0CF, 0xFAC358, 0xE59700, 0xFCCA69, 0xFDD889, 0xFBC860, 0xF8B330, 0xFAC761});
}

const LayoutCase kCases[] = {
    {"onyx 100x30 base", 2, 100, 30, {}, true, Onyx100x30Base},
    {"onyx 100x30 disabled", 2, 100, 30, {}, false,
     [](ExpectedCanvas& c) {
       // Disabled drops the panels: the lower band runs straight to row 30 with its own end
       // colour.
       c.BandV(0, 0, 100, 15, 0xB6C1C3, 0x556477);
       c.BandV(0, 15, 100, 30, 0x000000, 0x323236);
     }},
    {"onyx 98x31 base: panels at 0, 24, 48, 72", 2, 98, 31, {}, true,
     [](ExpectedCanvas& c) {
       // At height 31, 15.5 and 20.67 come to rows 16 and 21. Width 98 makes the panels 24 wide,
       // so columns 96 and 97 stay unpainted from row 21 down.
       c.BandV(0, 0, 98, 16, 0xC4CCCC, 0x556477);
       c.BandV(0, 16, 98, 21, 0x000000, 0x0D1D33);
       c.Panel(0, 21, 24, 10, 0x0D1D33, 0x0D1D33, 0x091423, 0x194F6F);
       c.Panel(24, 21, 24, 10, 0x0D1D33, 0x0D1D33, 0x194F6F, 0x194F6F);
       c.Panel(48, 21, 24, 10, 0x0D1D33, 0x0D1D33, 0x194F6F, 0x194F6F);
       c.Panel(72, 21, 24, 10, 0x0D1D33, 0x0D1D33, 0x194F6F, 0x091423);
     }},
    {"onyx 100x25 pressed over hover: rows 0-11, 12-16, 17-24", 2, 100, 25, {.hover = true, .pressed = true}, true,
     [](ExpectedCanvas& c) {
       // At height 25, 12.5 comes to 12 and 16.67 to 17, which leaves panels 8 rows high.
       c.BandV(0, 0, 100, 12, 0xB6C1C3, 0x556477);
       c.BandV(0, 12, 100, 17, 0x000000, 0x112746);
       c.Panel(0, 17, 25, 8, 0x112746, 0x112746, 0x091423, 0x2C8DC4);
       c.Panel(25, 17, 25, 8, 0x112746, 0x112746, 0x2C8DC4, 0x2C8DC4);
       c.Panel(49, 17, 25, 8, 0x112746, 0x112746, 0x2C8DC4, 0x2C8DC4);
       c.Panel(74, 17, 25, 8, 0x112746, 0x112746, 0x2C8DC4, 0x091423);
     }},
    {"amber 89x25 base", 4, 89, 25, {}, true, Amber89x25Base},
    {"amber 89x25 hover", 4, 89, 25, {.hover = true}, true,
     [](ExpectedCanvas& c) {
       Amber89x25Base(c);
       // SW/2 = 44 makes both halves 44 wide with the right one starting at column 44, so they
       // share that column. The lower panels run from row 8 to the bottom.
       c.Panel(1, 1, 44, 8, 0xFFFDE4, 0xFEFDE8, 0xFFE791, 0xFFE9A9);
       c.Panel(44, 1, 44, 8, 0xFFFDE4, 0xFFFDE4, 0xFFE9A9, 0xFFE791);
       c.Panel(1, 8, 44, 17, 0xFFD545, 0xFFD55E, 0xFFE694, 0xFFF1C7);
       c.Panel(44, 8, 44, 17, 0xFFD55E, 0xFFD545, 0xFFF1C7, 0xFFE694);
       // The hover outline replaces the outer outline; the inner one lies wholly under the panels.
       c.Outline(0, 0, 88, 24, 0xD8C995);
     }},
    {"amber 89x25 pressed", 4, 89, 25, {.pressed = true}, true,
     [](ExpectedCanvas& c) {
       Amber89x25Base(c);
       c.Panel(1, 1, 44, 8, 0xF3AF69, 0xFEC06B, 0xF7A165, 0xFFB566);
       c.Panel(44, 1, 44, 8, 0xFEC06B, 0xF3AF69, 0xFFB566, 0xF7A165);
       c.Panel(1, 8, 44, 17, 0xFD973E, 0xFFA94E, 0xFEC472, 0xFFD189);
       c.Panel(44, 8, 44, 17, 0xFFA94E, 0xFD973E, 0xFFD189, 0xFEC472);
       c.Outline(0, 0, 88, 24, 0xC59B60);
       // Pressed redraws both outlines, so, unlike hover, the inner ring shows over the panels.
       c.Outline(1, 1, 87, 23, 0xE8B772);
     }},
    {"amber 89x25 focus", 4, 89, 25, {.focus = true}, true,
     [](ExpectedCanvas& c) {
       Amber89x25Base(c);
       // Focus repaints the upper band unchanged and the lower band with another end colour, then
       // adds the hover outline colour and the dots.
       c.BandV(1, 1, 87, 8, 0xCFD3DA, 0xC1C6CF);
       c.BandV(1, 8, 88, 23, 0xB4BBC5, 0xFFF1C7);
       c.Outline(0, 0, 88, 24, 0xD8C995);
       c.FocusDots();
     }},
    {"amber 100x30 hover: M = 10", 4, 100, 30, {.hover = true}, true,
     [](ExpectedCanvas& c) {
       // At 100 x 30, M = 10. The halves are 50 and 49 wide, at x = 1 and 50, and again share one
       // column.
       c.BandV(1, 1, 98, 10, 0xCFD3DA, 0xC1C6CF);
       c.BandV(1, 10, 99, 28, 0xB4BBC5, 0xE7F0F1);
       c.Outline(0, 0, 99, 29, 0xAEB0B4);
       c.Outline(1, 1, 98, 28, 0xE8EAED);
       c.Panel(1, 1, 50, 10, 0xFFFDE4, 0xFEFDE8, 0xFFE791, 0xFFE9A9);
       c.Panel(50, 1, 49, 10, 0xFFFDE4, 0xFFFDE4, 0xFFE9A9, 0xFFE791);
       c.Panel(1, 10, 50, 20, 0xFFD545, 0xFFD55E, 0xFFE694, 0xFFF1C7);
       c.Panel(50, 10, 49, 20, 0xFFD55E, 0xFFD545, 0xFFF1C7, 0xFFE694);
       c.Outline(0, 0, 99, 29, 0xD8C995);
     }},
    {"pearl 100x30 base", 6, 100, 30, {}, true, Pearl100x30Base},
    {"pearl 100x30 hover: lower band to column 98, line on row 27", 6, 100, 30, {.hover = true}, true,
     [](ExpectedCanvas& c) {
       Pearl100x30Base(c);
       // Hover repaints all six base bands in its own colours. The lower full-width band ends at
       // column 98, and the strip over columns 97-99 covers the rest.
       c.BandV(0, 0, 100, 14, 0xFCFFFF, 0xCFF7FF);
       c.BandV(0, 14, 99, 30, 0x8AD7FF, 0xDCFFFF);
       c.BandV(0, 0, 2, 14, 0xFFFFFF, 0xEFFFFF);
       c.BandV(0, 14, 2, 30, 0xD8FBFF, 0xEBFFFF);
       c.BandV(97, 0, 100, 14, 0xFFFFFF, 0xEFFFFF);
       c.BandV(97, 14, 100, 30, 0xD8FBFF, 0xEBFFFF);
       c.Line(0, 27, 100, 27, 0xBFFFFF);
       c.Outline(0, 0, 99, 29, 0x1F57A8);
     }},
    {"pearl 100x30 pressed: panel rows 1-14 and 14-26", 6, 100, 30, {.pressed = true}, true,
     [](ExpectedCanvas& c) {
       Pearl100x30Base(c);
       // Upper panels run 14 rows from row 1 and meet the lower ones on row 14; the lower panels
       // run 13 rows to row 26, and the line goes on row 27.
       Pearl100Pressed(c, 30, 14, 14, 13, 27);
     }},
    {"pearl 100x25 pressed: split 12, lower panels 10 high, line on row 22", 6, 100, 25, {.pressed = true}, true,
     [](ExpectedCanvas& c) {
       PearlBaseAt(c, 25, 12);
       // At height 25 the split is 12 and the lower panels are 10 rows high (12 to 21), with the
       // line on row 22.
       Pearl100Pressed(c, 25, 12, 12, 10, 22);
     }},
    {"pearl 100x31 pressed: split 14, lower panels 14 high, line on row 28", 6, 100, 31, {.pressed = true}, true,
     [](ExpectedCanvas& c) {
       PearlBaseAt(c, 31, 14);
       // At height 31 the split stays 14, but the lower panels grow to 14 rows (14 to 27), with
       // the line on row 28.
       Pearl100Pressed(c, 31, 14, 14, 14, 28);
     }},
    {"cream 100x25 hover", 7, 100, 25, {.hover = true}, true,
     Cream100x25Hover},
    {"cream 100x25 hover and focus: the hover look, no dots", 7, 100, 25, {.hover = true, .focus = true}, true,
     Cream100x25Hover},
    {"olive 100x25 pressed", 8, 100, 25, {.pressed = true}, true,
     [](ExpectedCanvas& c) {
       c.BandV(0, 0, 100, 25, 0xEEE6D2, 0xECE4CE);
       c.Outline(0, 0, 99, 24, 0x376206);
       EdgeLines100x25(c, {0xDFCDB4, 0xE3D4BF, 0xF8F4E4, 0xEEE5CF, 0xE7D9C3, 0xE8DCC6, 0xF2ECD8, 0xEDE4CF});
     }},
    {"lavender 100x25 focus: white inner sides", 9, 100, 25, {.focus = true}, true,
     [](ExpectedCanvas& c) {
       c.BandV(0, 0, 100, 25, 0xFFFFFF, 0xC6C5D7);
       c.Outline(0, 0, 99, 24, 0x003C74);
       // E6 and E8, the inner left and right lines, are white here.
       EdgeLines100x25(c, {0xCEE7FF, 0xA0BEEC, 0x6982EE, 0x9CBBEB, 0xBCD4F6, 0xFFFFFF, 0x89ADE4, 0xFFFFFF});
       c.FocusDots();
     }},
    {"lavender 100x25 pressed with every flag: reversed, four white lines", 9, 100, 25,
     {.hover = true, .focus = true, .pressed = true}, true,
     [](ExpectedCanvas& c) {
       // The band runs the other way and only E1 to E4 are drawn; hover and focus add nothing but
       // the dots.
       c.BandV(0, 0, 100, 25, 0xACABBD, 0xFFFFFF);
       c.Outline(0, 0, 99, 24, 0x003C74);
       EdgeLines100x25(c, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, 4);
       c.FocusDots();
     }},
    {"lavender 100x25 disabled", 9, 100, 25, {}, false,
     [](ExpectedCanvas& c) {
       // Disabled is one flat band and an outline, with no edge lines.
       c.BandV(0, 0, 100, 25, 0xF5F4EA, 0xF5F4EA);
       c.Outline(0, 0, 99, 24, 0xC9C7BA);
     }},
};

// Each case paints its expected look on a fresh canvas and compares whole images. An empty string
// from FirstDifference is a match; otherwise the case name labels the failure.
TEST(ThemeLayout, LooksAtFixedSizesUseTheRoundedCoordinates) {
  for (const LayoutCase& c : kCases) {
    ButtonSpec spec = SpecFor(c.theme, c.width, c.height, c.flags);
    spec.enabled = c.enabled;
    ExpectedCanvas canvas(c.width, c.height, 5);
    // Clearing first matters, because pixels that no step reaches must equal the cleared colour in
    // both images.
    canvas.Clear();
    c.draw(canvas);
    EXPECT_EQ(FirstDifference(RenderButton(spec), canvas.Snapshot()), "") << c.name;
  }
}

// The last columns of the bottom third are reached by no step: they keep what
// the paint request cleared them to.
TEST(ThemeLayout, OnyxLeavesTheLastColumnsOfTheBottomThirdUnpainted) {
  // panelTop is where the bottom-third panels begin. firstUnpainted is the column after the last
  // panel: 74 + 25 = 99 at width 100 and 72 + 24 = 96 at width 98.
  struct Case {
    std::int32_t width, height, firstUnpainted, panelTop;
  };
  for (const Case& c : {Case{100, 30, 99, 20}, Case{98, 31, 96, 21}, Case{100, 25, 99, 17}}) {
    for (const Flags flags : {Flags{}, Flags{.hover = true}, Flags{.focus = true}, Flags{.pressed = true}}) {
      const Image image = RenderButton(SpecFor(2, c.width, c.height, flags));
      for (std::int32_t y = 0; y < c.height; ++y) {
        // Starting one column early checks that the last panel's own column is painted in every
        // row.
        for (std::int32_t x = c.firstUnpainted - 1; x < c.width; ++x) {
          // Above panelTop the bands span the full width, so only the bottom-right block stays
          // cleared.
          const bool unpainted = x >= c.firstUnpainted && y >= c.panelTop;
          EXPECT_EQ(image.At(x, y) == kCleared, unpainted) << c.width << "x" << c.height << " at " << x << "," << y;
        }
      }
    }
  }
}

// Below the lower panels (rows 14 to 26) come the lower line on row 27 and
// the border on row 28; row 29, outside the outline, keeps the base look's
// band between the strips.
TEST(ThemeLayout, PearlPressedKeepsTheBaseBandInTheLastRow) {
  const Image base = RenderButton(SpecFor(6, 100, 30, {}));
  const Image pressed = RenderButton(SpecFor(6, 100, 30, {.pressed = true}));
  // Columns 2 to 96 leave out the strips, which the pressed look repaints in every row.
  for (std::int32_t x = 2; x < 97; ++x) {
    EXPECT_EQ(pressed.At(x, 29), base.At(x, 29)) << x;
    // The same colour the pressed look passes to its lower Line call.
    EXPECT_EQ(pressed.ColourAt(x, 27), gdi::MakeColour(0x91, 0xC0, 0xDF)) << "the lower line, " << x;
    EXPECT_NE(pressed.At(x, 26), base.At(x, 26)) << "the lower panels' last row, " << x;
  }
}

}  // namespace
}  // namespace wl::controls::testing
