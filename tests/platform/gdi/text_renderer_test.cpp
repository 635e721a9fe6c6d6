/*
 * Checks the text renderer against the fonts actually installed. It covers which family a face
 * name resolves to, how points become pixels, that measured cells hold all drawn ink, and how
 * lines stack. It also covers bottom-up and top-down targets, clipping, long lines, unusable
 * targets and bad text, and that the renderer's kept glyph lines print the same pixels as a fresh
 * layout. Every drawing test starts from a canvas filled with kBackground. Ink then scans the
 * canvas, requires each changed pixel to equal the text colour with alpha 0, and returns the
 * inclusive bounding box of those pixels.
 */
#include "platform/gdi/text_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace wl::gdi {
namespace {

constexpr std::uint32_t kBackground = 0x7F123456;  // alpha set, so text pixels show their alpha 0

// The sentinel starting values let the first drawn pixel replace every edge through min and max.
// When nothing was drawn, the edges keep those sentinels and only pixels, which stays 0, tells
// that the box is empty.
struct InkBox {
  int left = std::numeric_limits<int>::max();
  int top = std::numeric_limits<int>::max();
  int right = -1;  // inclusive
  int bottom = -1;
  int pixels = 0;
  bool Empty() const { return pixels == 0; }
};

// Every drawing test gets a fresh canvas from here, so Ink sees only the pixels of the one draw
// being checked. The bitmap is bottom-up unless topDown is set.
std::unique_ptr<Bitmap> Canvas(int width, int height, bool topDown = false) {
  auto bitmap = Bitmap::Create(width, height, 32, topDown, true);
  bitmap->Fill(kBackground);
  return bitmap;
}

// Every changed pixel must be exactly the text colour with alpha 0.
InkBox Ink(const Bitmap& bitmap, Colour colour) {
  InkBox box;
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      const std::uint32_t pixel = bitmap.Pixel(x, y);
      if (pixel == kBackground) continue;
      // Any blended or anti-aliased edge value fails here, so the renderer must write each ink
      // pixel in exactly one solid colour.
      EXPECT_EQ(pixel, PixelFromColour(colour, 0)) << "at " << x << "," << y;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
      ++box.pixels;
    }
  }
  return box;
}

struct FontCase {
  const char* name;
  double size;
  bool bold;
  const char* expectedFamily;
};

// Each case gives a requested face, size and weight, and the family it must resolve to among the
// installed fonts.
const std::vector<FontCase> kFaces = {
    {"Arial", 12, false, "Liberation Sans"},
    {"Arial", 12, true, "Liberation Sans"},
    {"Tahoma", 8.25, false, "DejaVu Sans"},
    {"\xE7\xB4\xB0\xE6\x98\x8E\xE9\xAB\x94", 9, false, "AR PL UMing TW"},              // 細明體
    {"\xE6\x96\xB0\xE7\xB4\xB0\xE6\x98\x8E\xE9\xAB\x94", 9, false, "AR PL UMing TW"},  // 新細明體
    {"Arial Black", 10, false, "Liberation Sans"},
};

class FaceTest : public ::testing::TestWithParam<FontCase> {};

TEST_P(FaceTest, ResolvesToTheInstalledFace) {
  const FontCase& c = GetParam();
  // Compares the family the font really resolved to, so a substituted face is what gets checked,
  // not the requested name.
  EXPECT_EQ(ResolvedFamily(*MakeFont(c.name, c.size, c.bold)), c.expectedFamily);
}

// Glyphs, descenders, accents above the ascent, CJK text and a leading space:
// the ink always lies inside the cell that measuring reports.
TEST_P(FaceTest, PrintedInkLiesWithinTheMeasuredBox) {
  const FontCase& c = GetParam();
  const FontRef font = MakeFont(c.name, c.size, c.bold);
  for (const std::string text : {"Get Device", "gjpqy|_", "\xC3\x85\xC3\x89WM", " Exit",
                                 "\xE8\xA8\xAD\xE5\x82\x99 IP"}) {
    auto canvas = Canvas(200, 40);
    const TextExtent extent = MeasureText(*font, text);
    ASSERT_GT(extent.width, 0) << text;
    ASSERT_GT(extent.height, 0) << text;
    // Extents are doubles but must be whole pixels, which holds only when floor leaves them
    // unchanged.
    EXPECT_EQ(extent.width, std::floor(extent.width));
    EXPECT_EQ(extent.height, std::floor(extent.height));
    DrawTextAt(*canvas, *font, 7, 5, MakeColour(200, 10, 30), text);
    const InkBox ink = Ink(*canvas, MakeColour(200, 10, 30));
    ASSERT_FALSE(ink.Empty()) << text;
    // The ink box is inclusive, so its right edge must stay strictly below origin plus width. With
    // a width of 60 drawn at x 7, the last column allowed is 66.
    EXPECT_GE(ink.left, 7) << text;
    EXPECT_LT(ink.right, 7 + extent.width) << text;
    EXPECT_GE(ink.top, 5) << text;
    EXPECT_LT(ink.bottom, 5 + extent.height) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(Faces, FaceTest, ::testing::ValuesIn(kFaces));

// At 96 dpi a point is 4/3 of a pixel: 12 pt gives 16, 9 pt gives 12 and 8.25 pt gives exactly 11.
// Zero, negative and NaN sizes give 1, and huge sizes clamp to 2048.
TEST(TextRenderer, PointsBecomePixelsAtNinetySixDpi) {
  EXPECT_EQ(PixelSizeForPoints(12), 16);
  EXPECT_EQ(PixelSizeForPoints(8.25), 11);
  EXPECT_EQ(PixelSizeForPoints(9), 12);
  EXPECT_EQ(PixelSizeForPoints(0), 1);
  EXPECT_EQ(PixelSizeForPoints(-3), 1);
  EXPECT_EQ(PixelSizeForPoints(std::numeric_limits<double>::quiet_NaN()), 1);
  EXPECT_EQ(PixelSizeForPoints(1e300), 2048);
}

// The cap height of Liberation Sans is 0.716 em: 11.5 pixels of a 16-pixel
// font, so an "H" of Arial 12 pt is 11 or 12 pixels tall; at 24 pt twice that.
TEST(TextRenderer, ArialTwelvePointIsASixteenPixelFont) {
  // Each tuple is a point size with the lowest and highest allowed cap height. 24 pt is a 32-pixel
  // font, whose cap is 0.716 × 32, about 22.9 pixels.
  for (const auto& [points, low, high] : {std::tuple{12.0, 11, 12}, std::tuple{24.0, 22, 24}}) {
    auto canvas = Canvas(100, 60);
    DrawTextAt(*canvas, *MakeFont("Arial", points), 2, 2, 0, "H");
    const InkBox ink = Ink(*canvas, 0);
    // Both edges are inclusive rows, hence the +1.
    const int capHeight = ink.bottom - ink.top + 1;
    EXPECT_GE(capHeight, low) << points;
    EXPECT_LE(capHeight, high) << points;
  }
}

TEST(TextRenderer, ArialBlackIsBolderThanArial) {
  // Only widths are compared, so the heavier face must also measure wider for the same text.
  EXPECT_GT(MeasureText(*MakeFont("Arial Black", 12), "Command").width,
            MeasureText(*MakeFont("Arial", 12), "Command").width);
}

TEST(TextRenderer, LineBreaksStackLines) {
  const StdFont font = *MakeFont("Arial", 12);
  const TextExtent one = MeasureText(font, "Wide line");
  // The measured text breaks on CRLF and the drawn text below on a bare LF, so both line endings
  // must start a new line.
  const TextExtent two = MeasureText(font, "ab\r\nWide line");
  // Height is one line's height times the line count, and width is the widest line's, which here
  // is the second.
  EXPECT_EQ(two.height, 2 * one.height);
  EXPECT_EQ(two.width, one.width);
  EXPECT_EQ(MeasureText(font, "").width, 0);
  // Empty text has no width but still one line's height.
  EXPECT_EQ(MeasureText(font, "").height, one.height);

  auto canvas = Canvas(200, 60);
  DrawTextAt(*canvas, font, 0, 0, 0, "ab\nWide line");
  const InkBox ink = Ink(*canvas, 0);
  // The second line's ink must reach below the first line's cell yet stay within two lines.
  EXPECT_GE(ink.bottom, one.height);
  EXPECT_LT(ink.bottom, two.height);
}

TEST(TextRenderer, SameTextOnBottomUpAndTopDownTargets) {
  auto bottomUp = Canvas(60, 20, false);
  auto topDown = Canvas(60, 20, true);
  const FontRef font = MakeFont("Tahoma", 8.25);
  DrawTextAt(*bottomUp, *font, 3, 2, MakeColour(0, 0, 255), "Exit");
  DrawTextAt(*topDown, *font, 3, 2, MakeColour(0, 0, 255), "Exit");
  // Both canvases are read by the same logical coordinates, so identical pixels show that the row
  // order in memory does not move the text.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x) ASSERT_EQ(bottomUp->Pixel(x, y), topDown->Pixel(x, y)) << x << "," << y;
  // Without this check, two blank canvases would also compare equal.
  EXPECT_FALSE(Ink(*topDown, MakeColour(0, 0, 255)).Empty());
}

// Text partly or wholly outside the target is clipped; nothing outside the
// bitmap is touched (the sanitizer build checks the memory side).
TEST(TextRenderer, ClipsToTheTarget) {
  const FontRef font = MakeFont("Arial", 12);
  auto canvas = Canvas(10, 10);
  // The text starts above and left of the canvas, yet part of it still falls inside.
  DrawTextAt(*canvas, *font, -4, -6, 0, "WWW");
  EXPECT_FALSE(Ink(*canvas, 0).Empty());

  // Each position puts the whole string outside the canvas: at the right or bottom edge, far to
  // the left, above, or at coordinates far beyond int range in both directions.
  for (const auto& [x, y] : {std::pair{10.0, 0.0}, std::pair{0.0, 10.0}, std::pair{-300.0, 0.0},
                             std::pair{0.0, -40.0}, std::pair{1e12, 1e12}, std::pair{-1e12, -1e12}}) {
    auto blank = Canvas(10, 10);
    DrawTextAt(*blank, *font, x, y, 0, "WWW");
    EXPECT_TRUE(Ink(*blank, 0).Empty()) << x << "," << y;
  }
  const double inf = std::numeric_limits<double>::infinity();
  for (double odd : {std::numeric_limits<double>::quiet_NaN(), inf, -inf}) {
    auto blank = Canvas(10, 10);
    DrawTextAt(*blank, *font, odd, odd, 0, "WWW");  // taken as 0, 0
    // The box is unused. The call still checks that any drawn pixel has the exact text colour, and
    // the draw must not fail on non-finite coordinates.
    Ink(*blank, 0);
  }
}

// A renderer keeps the glyph pixels of its last lines: printing from what it
// kept gives the same pixels as a fresh layout, wherever and in whatever
// colour the line is printed again.
TEST(TextRenderer, KeptLinesPrintLikeFreshOnes) {
  const StdFont font = *MakeFont("Arial", 12, true);
  TextRenderer renderer;
  auto kept = Canvas(120, 60);
  auto fresh = Canvas(120, 60);
  const struct {
    double x, y;
    Colour colour;
    const char* text;
  } prints[] = {{5, 3, 0, "Get Device"}, {7, 20, MakeColour(9, 8, 7), "Get Device"}, {1, 40, 0, "Exit"},
                {-3, -5, MakeColour(1, 2, 3), "Get Device"}, {60, 45, 0, "Exit"}};
  for (const auto& p : prints) {
    renderer.Draw(*kept, font, p.x, p.y, p.colour, p.text);
    DrawTextAt(*fresh, font, p.x, p.y, p.colour, p.text);
    // Measuring through the renderer must match the free function as well.
    EXPECT_EQ(renderer.Measure(font, p.text).width, MeasureText(font, p.text).width);
  }
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 120; ++x) ASSERT_EQ(kept->Pixel(x, y), fresh->Pixel(x, y)) << x << "," << y;
}

// A line too long to keep is drawn only where it meets the target.
TEST(TextRenderer, VeryLongLinesDrawLikeShortOnes) {
  const StdFont font = *MakeFont("Arial", 12);
  auto longLine = Canvas(100, 30);
  auto shortLine = Canvas(100, 30);
  // Twenty thousand glyphs run far past the 100-pixel canvas. The pixels can only match if ten W
  // glyphs already cross the right edge, so both draws fill the canvas alike.
  DrawTextAt(*longLine, font, 2, 2, 0, std::string(20000, 'W'));
  DrawTextAt(*shortLine, font, 2, 2, 0, std::string(10, 'W'));
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 100; ++x) ASSERT_EQ(longLine->Pixel(x, y), shortLine->Pixel(x, y)) << x << "," << y;
  EXPECT_FALSE(Ink(*longLine, 0).Empty());
}

TEST(TextRenderer, IgnoresTargetsItCannotDrawOn) {
  auto eightBit = Bitmap::Create(10, 10, 8, false, true);
  ASSERT_NE(eightBit, nullptr);
  // A byte copy taken before drawing lets the test prove that the 8-bit target was left untouched.
  const std::vector<std::uint8_t> before(eightBit->Bits().begin(), eightBit->Bits().end());
  DrawTextAt(*eightBit, *MakeFont("Arial", 12), 0, 0, 0, "W");
  EXPECT_TRUE(std::equal(before.begin(), before.end(), eightBit->Bits().begin()));
}

TEST(TextRenderer, MalformedUtf8DoesNotBreakMeasuringOrPrinting) {
  const FontRef font = MakeFont("Arial", 12);
  const std::string bad = "A\xFF\xC3(\xE2\x28\xA1";
  // Bytes that are not valid UTF-8 must still measure to a positive width and draw some ink.
  EXPECT_GT(MeasureText(*font, bad).width, 0);
  auto canvas = Canvas(100, 30);
  DrawTextAt(*canvas, *font, 1, 1, 0, bad);
  EXPECT_FALSE(Ink(*canvas, 0).Empty());
}

}  // namespace
}  // namespace wl::gdi
