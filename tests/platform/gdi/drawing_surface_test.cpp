/*
 * Tests a drawing surface that owns a pixel bitmap, a device context aimed at that bitmap, back
 * and fore colours, a current position and a font held by reference. Drawing reaches the bitmap in
 * two ways: through the surface's own PSet, Line and Print, or through GDI calls on its context,
 * whose pen follows the fore colour. The pixels these tests check carry an alpha byte of zero.
 * SetBackColor, Cls and Resize refill the whole bitmap with the back colour. Text is measured in
 * the surface font, so later changes to that font object show up in later measurements.
 */
#include "platform/gdi/drawing_surface.h"

#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform/gdi/text_renderer.h"

namespace wl::gdi {
namespace {

constexpr Colour kRed = MakeColour(255, 0, 0);
constexpr Colour kBlue = MakeColour(0, 0, 255);

// Compares whole 32-bit words, alpha byte included, so a pixel of the right colour with any other
// alpha is not counted.
int CountPixels(const DrawingSurface& surface, std::uint32_t word) {
  int count = 0;
  const Bitmap& bitmap = surface.Pixels();
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) count += bitmap.Pixel(x, y) == word ? 1 : 0;
  return count;
}

// The fresh surface is filled with 0x00F0F0F0, which is F0 in each colour channel and zero alpha,
// on every one of its 201 × 25 pixels.
TEST(DrawingSurface, StartsAsTheButtonFaceWithTahoma) {
  DrawingSurface surface(201, 25);
  EXPECT_EQ(surface.SurfaceWidth(), 201.0);
  EXPECT_EQ(surface.SurfaceHeight(), 25.0);
  EXPECT_EQ(surface.BackColor(), MakeColour(0xF0, 0xF0, 0xF0));
  EXPECT_EQ(surface.ForeColor(), 0u);
  EXPECT_EQ(CountPixels(surface, 0x00F0F0F0), 201 * 25);
  ASSERT_NE(surface.Font(), nullptr);
  EXPECT_EQ(surface.Font()->Name, "Tahoma");
  EXPECT_EQ(surface.Font()->Size, 8.25);
  // The context draws into the surface's own bitmap, compared by address, so GDI calls on it
  // change the pixels the surface reports.
  EXPECT_EQ(surface.SurfaceDC().Target(), &surface.Pixels());
}

// Setting the back colour repaints all 20 × 10 = 200 pixels, which wipes the red pixel. Cls
// repaints again and puts the current position back at (0, 0).
TEST(DrawingSurface, BackColorClearsAndClsKeepsIt) {
  DrawingSurface surface(20, 10);
  surface.PSet(3, 3, kRed);
  surface.SetBackColor(kBlue);
  EXPECT_EQ(CountPixels(surface, PixelFromColour(kBlue, 0)), 200);
  surface.PSet(3, 3, kRed);
  surface.SetCurrentX(5);
  surface.SetCurrentY(6);
  surface.Cls();
  EXPECT_EQ(CountPixels(surface, PixelFromColour(kBlue, 0)), 200);
  EXPECT_EQ(surface.CurrentX(), 0);
  EXPECT_EQ(surface.CurrentY(), 0);
}

TEST(DrawingSurface, ForeColorIsThePen) {
  DrawingSurface surface(20, 10);
  surface.SetForeColor(kRed);
  EXPECT_EQ(surface.SurfaceDC().PenColour(), kRed);
  // RoundRect takes its outline colour from the pen that SetForeColor set, so the top edge at y 0
  // passes through (5, 0) in red.
  EXPECT_TRUE(RoundRect(&surface.SurfaceDC(), 0, 0, 19, 9, 1, 1));
  EXPECT_EQ(surface.Pixels().Pixel(5, 0), PixelFromColour(kRed, 0));
}

TEST(DrawingSurface, LineLeavesOutTheEndPointAndKeepsForeColor) {
  DrawingSurface surface(20, 10);
  surface.SetForeColor(kRed);
  // Line takes its own colour without touching the fore colour or the pen. From x 2 to 8 it paints
  // x 2 to 7, six pixels, leaves the end point in the back colour, and moves the current position
  // to that end point.
  surface.Line(2, 4, 8, 4, kBlue);
  for (int x = 2; x < 8; ++x) EXPECT_EQ(surface.Pixels().Pixel(x, 4), PixelFromColour(kBlue, 0)) << x;
  EXPECT_EQ(surface.Pixels().Pixel(8, 4), 0x00F0F0F0u);
  EXPECT_EQ(CountPixels(surface, PixelFromColour(kBlue, 0)), 6);
  EXPECT_EQ(surface.ForeColor(), kRed);
  EXPECT_EQ(surface.SurfaceDC().PenColour(), kRed);
  EXPECT_EQ(surface.CurrentX(), 8);
  EXPECT_EQ(surface.CurrentY(), 4);

  surface.Line(5, 0, 5, 3, kBlue);  // vertical: rows 0 to 2
  EXPECT_EQ(surface.Pixels().Pixel(5, 2), PixelFromColour(kBlue, 0));
  EXPECT_EQ(surface.Pixels().Pixel(5, 3), 0x00F0F0F0u);
}

// Coordinates off the surface are ignored, so only (19, 9) changes. A colour passed to PSet does
// not become the fore colour, which stays 0.
TEST(DrawingSurface, PSetSetsOnePixelWithAlphaZero) {
  DrawingSurface surface(20, 10);
  surface.PSet(19, 9, kRed);
  surface.PSet(-1, 3, kRed);  // outside: nothing
  surface.PSet(20, 3, kRed);
  EXPECT_EQ(surface.Pixels().Pixel(19, 9), PixelFromColour(kRed, 0));
  EXPECT_EQ(CountPixels(surface, PixelFromColour(kRed, 0)), 1);
  EXPECT_EQ(surface.ForeColor(), 0u);
}

// Of these values only 2.5 separates ties-to-even from rounding half up, which would give 3. The
// value 0.4 checks an ordinary round down.
TEST(DrawingSurface, CoordinatesRoundHalvesToEven) {
  DrawingSurface surface(20, 10);
  surface.PSet(2.5, 3.5, kRed);  // (2, 4)
  EXPECT_EQ(surface.Pixels().Pixel(2, 4), PixelFromColour(kRed, 0));
  surface.PSet(5.5, 0.4, kBlue);  // (6, 0)
  EXPECT_EQ(surface.Pixels().Pixel(6, 0), PixelFromColour(kBlue, 0));
}

// Text width must equal MeasureText in the surface font. Doubling the size from 12 to 24 on the
// same FontRef must raise the height past 1.5 times its old value.
TEST(DrawingSurface, TextMeasuresInTheSurfaceFontSharedByReference) {
  DrawingSurface surface(201, 25);
  const FontRef font = MakeFont("Arial", 12);
  surface.SetFont(font);
  EXPECT_EQ(surface.TextWidth("Get Device"), MeasureText(*font, "Get Device").width);
  const double height12 = surface.TextHeight("Get Device");
  font->Size = 24;  // the same object: the surface sees the change
  EXPECT_GT(surface.TextHeight("Get Device"), 1.5 * height12);
  // A null font is ignored rather than clearing the current one.
  surface.SetFont(nullptr);  // no object: the surface keeps its font
  EXPECT_EQ(surface.Font(), font);
}

TEST(DrawingSurface, HeightsAgreeWithMeasuring) {
  DrawingSurface surface(50, 20);
  // The strings cover empty text, CRLF, a lone CR, LF then CR, trailing breaks and a lone LF; the
  // surface and MeasureText must agree on each.
  for (const char* text : {"", "a", "a\r\nb", "a\rb", "a\n\rb", "a\r\n\r\n", "\n"}) {
    EXPECT_EQ(surface.TextHeight(text), MeasureText(*surface.Font(), text).height) << text;
    EXPECT_EQ(surface.TextWidth(text), MeasureText(*surface.Font(), text).width) << text;
  }
}

// Print draws at the current position. It then returns CurrentX to 0 and moves CurrentY down by
// the text height, here 3 plus the height of "Exit".
TEST(DrawingSurface, PrintDrawsInForeColorAndMovesToTheNextLine) {
  DrawingSurface surface(201, 25);
  surface.SetFont(MakeFont("Arial", 12));
  surface.SetForeColor(kRed);
  surface.SetCurrentX(10);
  surface.SetCurrentY(3);
  surface.Print("Exit");
  EXPECT_GT(CountPixels(surface, PixelFromColour(kRed, 0)), 10);
  EXPECT_EQ(surface.CurrentX(), 0);
  EXPECT_EQ(surface.CurrentY(), 3 + surface.TextHeight("Exit"));
  // Transparent background: only glyph pixels changed.
  EXPECT_EQ(CountPixels(surface, PixelFromColour(kRed, 0)) + CountPixels(surface, 0x00F0F0F0), 201 * 25);
}

// Resize repaints the whole new area in the back colour, 30 × 5 = 150 blue pixels, and the context
// must point at the resized bitmap.
TEST(DrawingSurface, ResizeClearsToTheBackColor) {
  DrawingSurface surface(20, 10);
  surface.SetBackColor(kBlue);
  surface.PSet(1, 1, kRed);
  surface.Resize(30, 5);
  EXPECT_EQ(surface.SurfaceWidth(), 30.0);
  EXPECT_EQ(surface.SurfaceHeight(), 5.0);
  EXPECT_EQ(CountPixels(surface, PixelFromColour(kBlue, 0)), 150);
  EXPECT_EQ(surface.SurfaceDC().Target(), &surface.Pixels());
}

// Negative sizes count as zero. On an empty surface, drawing, printing and clearing must all
// simply run.
TEST(DrawingSurface, EmptyAndNegativeSizesStayUsable) {
  for (const auto& [w, h] : {std::pair{0, 0}, std::pair{-5, 10}, std::pair{10, 0}}) {
    DrawingSurface surface(w, h);
    EXPECT_EQ(surface.SurfaceWidth(), std::max(w, 0));
    EXPECT_EQ(surface.SurfaceHeight(), std::max(h, 0));
    surface.Line(-10, -10, 50, 50, kRed);
    surface.PSet(0, 0, kRed);
    surface.Print("Text");
    surface.Cls();
  }
}

}  // namespace
}  // namespace wl::gdi
