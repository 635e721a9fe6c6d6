/*
 * Builds the reference images for the button tests by redrawing each theme's looks with gdi calls
 * onto an ExpectedCanvas. DrawExpectedLook sends one look of one theme to that theme's drawing
 * routine. DrawExpectedRedraw draws the base look, then the look selected by the hover, focus and
 * pressed flags, then the focus dots where the table calls for them. ExpectedButton replays a
 * series of such redraws on a single canvas. Every step works in double coordinates derived from
 * SW and SH and rounds to integers only at the gdi call, so halves go to the even neighbour. The
 * pen colour carries over from Outline to OutlineSamePen, so their call order matters.
 */
#include "expected_looks.h"

#include <array>
#include <cmath>

#include "platform/gdi/gdi.h"

namespace wl::controls::testing {
namespace {

// nearbyint rounds in the current rounding mode, which by default sends halves to the even
// neighbour: 12.5 becomes 12, 11.5 becomes 12 and 43.5 becomes 44.
std::int32_t I(double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }

// Splits a 0xRRGGBB value into its red, green and blue bytes; each cast keeps only the low eight
// bits of the shifted value.
gdi::Colour C(std::uint32_t rgb) {
  return gdi::MakeColour(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                         static_cast<std::uint8_t>(rgb));
}

// The gradient vertices take 16-bit channels, so the 8-bit channel moves into the high byte: 0xF0
// becomes 0xF000.
std::uint16_t High(std::uint32_t channel) { return static_cast<std::uint16_t>(channel << 8); }

// a + k * (b - a) / n with the step held in single precision, halves to even.
double Blend(double a, double b, std::int32_t n, std::int32_t k) {
  // A zero step, used when the ends match or n is 0, returns a unchanged. For a 10, b 11, n 2 and
  // k 1, the step is 0.5 and the sum is 10.5, which rounds to 10.
  const float step = (b == a || n == 0) ? 0.0F : static_cast<float>((b - a) / n);
  return std::nearbyint(a + static_cast<double>(step) * k);
}

}  // namespace

// SW and SH hold the size as doubles so the looks can divide it without truncating; a corner size
// below 1 is raised to 1.
ExpectedCanvas::ExpectedCanvas(std::int32_t width, std::int32_t height, std::int32_t rounded)
    : SW(width), SH(height), surface_(width, height), rounded_(rounded < 1 ? 1 : rounded) {}

// Fills the rectangle with a single two-vertex gradient: from sits at the top-left vertex and to
// at the bottom-right one. When vertical is set the colour changes from top to bottom, otherwise
// from left to right. For example, SteelBase's band from 3 to SH/2 with SH 25 ends at I(12.5),
// which is 12.
void ExpectedCanvas::Band(double l, double t, double r, double b, std::uint32_t from, std::uint32_t to,
                          bool vertical) {
  if (I(r) <= I(l) || I(b) <= I(t)) return;  // an empty or inverted band fills nothing
  // Alpha is 0 at both vertices; each channel is taken out of the 0xRRGGBB value and widened with
  // High.
  const std::array<gdi::TriVertex, 2> vertices{
      gdi::TriVertex{I(l), I(t), High(from >> 16 & 0xFF), High(from >> 8 & 0xFF), High(from & 0xFF), 0},
      gdi::TriVertex{I(r), I(b), High(to >> 16 & 0xFF), High(to >> 8 & 0xFF), High(to & 0xFF), 0}};
  // One rectangle spanning vertex 0 to vertex 1.
  const std::array<gdi::GradientRectIndex, 1> rect{gdi::GradientRectIndex{0, 1}};
  gdi::GradientFill(&surface_.SurfaceDC(), vertices, rect,
                    vertical ? gdi::GradientMode::RectV : gdi::GradientMode::RectH);
}

// Colour runs from from at the top edge to to at the bottom edge.
void ExpectedCanvas::BandV(double l, double t, double r, double b, std::uint32_t from, std::uint32_t to) {
  Band(l, t, r, b, from, to, true);
}
// Colour runs from from at the left edge to to at the right edge.
void ExpectedCanvas::BandH(double l, double t, double r, double b, std::uint32_t from, std::uint32_t to) {
  Band(l, t, r, b, from, to, false);
}

// Paints a w by h block pixel by pixel with a four-corner gradient, tl and tr on the top row and
// bl and br toward the bottom. Rows and columns both go through Blend, so the last row lies
// (height-1)/height of the way to bl and br and never reaches them exactly.
void ExpectedCanvas::Panel(double x, double y, double w, double h, std::uint32_t tl, std::uint32_t tr,
                           std::uint32_t bl, std::uint32_t br) {
  // Only the origin and the size are rounded, so the block ends at left + width - 1; with x 1 and
  // w 44.5 it covers columns 1 to 44.
  const std::int32_t left = I(x), top = I(y), width = I(w), height = I(h);
  // A zero height passes this check, but the row loop then draws nothing.
  if (width < 1 || height < 0) return;
  for (std::int32_t i = 0; i < height; ++i) {
    for (std::int32_t j = 0; j < width; ++j) {
      std::array<double, 3> rgb{};
      // Shifts 16, 8 and 0 pick red, green and blue, which land in rgb[0], rgb[1] and rgb[2].
      for (int shift = 16, c = 0; shift >= 0; shift -= 8, ++c) {
        // First the left and right edge colours of row i are blended vertically, then the pixel is
        // blended across between them; both edge values are already rounded integers when the
        // horizontal blend uses them.
        const double l = Blend(tl >> shift & 0xFF, bl >> shift & 0xFF, height, i);
        const double r = Blend(tr >> shift & 0xFF, br >> shift & 0xFF, height, i);
        rgb[static_cast<std::size_t>(c)] = Blend(l, r, width, j);
      }
      gdi::SetPixel(&surface_.SurfaceDC(), left + j, top + i,
                    gdi::MakeColour(static_cast<std::uint8_t>(rgb[0]), static_cast<std::uint8_t>(rgb[1]),
                                    static_cast<std::uint8_t>(rgb[2])));
    }
  }
}

// The pen colour is left set, unlike in Line, so a later OutlineSamePen draws in this colour; Sky
// relies on this for its third ring.
void ExpectedCanvas::Outline(double l, double t, double r, double b, std::uint32_t pen) {
  gdi::SetDCPenColor(&surface_.SurfaceDC(), C(pen));
  OutlineSamePen(l, t, r, b);
}

void ExpectedCanvas::OutlineSamePen(double l, double t, double r, double b) {
  // The corner ellipse is rounded_ wide and rounded_ high, using the value the constructor
  // clamped.
  gdi::RoundRect(&surface_.SurfaceDC(), I(l), I(t), I(r), I(b), rounded_, rounded_);
}

// SetDCPenColor returns the colour it replaces. Putting that colour back at the end keeps the pen
// that an earlier Outline set, ready for any later OutlineSamePen.
void ExpectedCanvas::Line(double x1, double y1, double x2, double y2, std::uint32_t colour) {
  gdi::DeviceContext& dc = surface_.SurfaceDC();
  const gdi::Colour pen = gdi::SetDCPenColor(&dc, C(colour));
  gdi::MoveToEx(&dc, I(x1), I(y1), nullptr);
  gdi::LineTo(&dc, I(x2), I(y2));
  gdi::SetDCPenColor(&dc, pen);
}

void ExpectedCanvas::Pixel(double x, double y, std::uint32_t colour) {
  gdi::SetPixel(&surface_.SurfaceDC(), I(x), I(y), C(colour));
}

// Hands the colour to the surface as its back colour; Sky calls this before any band.
void ExpectedCanvas::Ground(std::uint32_t colour) { surface_.SetBackColor(C(colour)); }

// Dots every second pixel in colour 0 along a ring inside the face: rows 2 and SH-4 from x 3 to
// SW-5, and columns 2 and SW-4 from y 4 to SH-4. With SW 89 and SH 25 this gives x 3, 5 … 83 on
// rows 2 and 21, and y 4, 6 … 20 on columns 2 and 85.
void ExpectedCanvas::FocusDots() {
  gdi::DeviceContext& dc = surface_.SurfaceDC();
  for (std::int32_t x = 3; x <= I(SW - 5); x += 2) {
    gdi::SetPixel(&dc, x, 2, 0);
    gdi::SetPixel(&dc, x, I(SH - 4), 0);
  }
  for (std::int32_t y = 4; y <= I(SH - 4); y += 2) {
    gdi::SetPixel(&dc, 2, y, 0);
    gdi::SetPixel(&dc, I(SW - 4), y, 0);
  }
}

namespace {

// Theme 1
void SteelDisabled(ExpectedCanvas& c) {
  // A flat face, since the band's two ends share one colour, then an outer ring and an inner ring
  // one pixel in.
  c.BandV(0, 0, c.SW, c.SH, 0xF0F0F0, 0xF0F0F0);
  c.Outline(0, 0, c.SW - 1, c.SH - 1, 0xC6C5C9);
  c.Outline(1, 1, c.SW - 3, c.SH - 3, 0xFFFFFF);
}

void SteelBase(ExpectedCanvas& c) {
  // Two vertical gradients meet at SH/2, which is 12.5 for SH 25 and rounds to row 12. Later steps
  // paint over them, so the order of steps decides which colour wins where they overlap.
  c.BandV(0, 3, c.SW, c.SH / 2, 0xFDFEFE, 0xE3EBF3);
  c.BandV(0, c.SH / 2, c.SW, c.SH - 3, 0xD0DCEB, 0xA6B8CF);
  // Three highlight rows at the top, then one-pixel gradient columns at x 1 and 2 on the left and
  // at SW-3 and SW-4 on the right.
  c.Line(1, 1, c.SW, 1, 0xD5DEEC);
  c.Line(1, 2, c.SW, 2, 0xF9FDFF);
  c.Line(1, 3, c.SW, 3, 0xF3F8FF);
  c.BandV(1, 1, 2, c.SH - 2, 0xDFE8F5, 0x98ADD1);
  c.BandV(c.SW - 3, 1, c.SW - 2, c.SH - 2, 0xDFE8F5, 0x98ADD1);
  c.BandV(2, 2, 3, c.SH - 2, 0xF9FCFF, 0xCDD7E4);
  c.BandV(c.SW - 4, 2, c.SW - 3, c.SH - 2, 0xF9FCFF, 0xCDD7E4);
  c.Line(1, c.SH - 3, c.SW, c.SH - 3, 0x90A8CD);
  // The border comes last so it stays on top of every band and line.
  c.Outline(0, 0, c.SW - 1, c.SH - 1, 0x2D5082);
}

// Colours for the hover and focus looks, which share one geometry: outer and inner side columns,
// rows 1, 2, SH-4 and SH-3, and the border.
struct SteelOverColours {
  std::uint32_t outerFrom, outerTo, innerFrom, innerTo, top, second, lower, bottom, border;
};
constexpr SteelOverColours kSteelHover{0xF5E8A1, 0xDA7926, 0xF5E8A1, 0xE6AA45, 0xF5E8A1,
                                       0xEFCF86, 0xF1B860, 0xDA7926, 0x2D5082};
constexpr SteelOverColours kSteelFocus{0x71A1D9, 0x558ACA, 0xA3B9E0, 0x80A1D2, 0x8BC0EA,
                                       0xA3B9E0, 0x5E81BC, 0x3F6DB1, 0x2D56B0};

// Repeats SteelBase's two face gradients, then paints the coloured side columns; the inner column
// at x 2 reaches one row further up and down than the outer one at x 1.
void SteelOver(ExpectedCanvas& c, const SteelOverColours& k) {
  c.BandV(0, 3, c.SW, c.SH / 2, 0xFDFEFE, 0xE3EBF3);
  c.BandV(0, c.SH / 2, c.SW, c.SH - 3, 0xD0DCEB, 0xA6B8CF);
  c.BandV(1, 2, 2, c.SH - 2, k.outerFrom, k.outerTo);
  c.BandV(c.SW - 3, 2, c.SW - 2, c.SH - 2, k.outerFrom, k.outerTo);
  c.BandV(2, 1, 3, c.SH - 1, k.innerFrom, k.innerTo);
  c.BandV(c.SW - 4, 1, c.SW - 3, c.SH - 1, k.innerFrom, k.innerTo);
  c.Line(1, 1, c.SW, 1, k.top);
  // Row 2 runs only from x 3 to SW-4 and row SH-4 from x 2 to SW-3, both shorter than rows 1 and
  // SH-3.
  c.Line(3, 2, c.SW - 4, 2, k.second);
  c.Line(2, c.SH - 4, c.SW - 3, c.SH - 4, k.lower);
  c.Line(1, c.SH - 3, c.SW, c.SH - 3, k.bottom);
  c.Outline(0, 0, c.SW - 1, c.SH - 1, k.border);
}

// The face gradients are swapped relative to SteelBase, and the split moves to SH/2-1. With SH 25
// that is 11.5, which rounds to row 12, the same row SH/2 gives.
void SteelPressed(ExpectedCanvas& c) {
  c.BandV(0, 3, c.SW, c.SH / 2 - 1, 0xA6B8CF, 0xD0DCEB);
  c.BandV(0, c.SH / 2 - 1, c.SW, c.SH - 2, 0xE3EBF3, 0xFDFEFE);
  c.Line(1, 1, c.SW, 1, 0xD5DEEC);
  c.Line(1, 2, c.SW, 2, 0x7792BA);
  // Columns x 1 and SW-3 run from row 1 down to row SH.
  c.Line(1, 1, 1, c.SH, 0x7792BA);
  c.Line(c.SW - 3, 1, c.SW - 3, c.SH, 0x7792BA);
  c.Line(1, c.SH - 3, c.SW, c.SH - 3, 0xD9E9FF);
  c.Outline(0, 0, c.SW - 1, c.SH - 1, 0x2D5082);
}

// Theme 3: one geometry, band colours per look.
void Sky(ExpectedCanvas& c, std::uint32_t upperFrom, std::uint32_t upperTo, std::uint32_t lowerFrom,
         std::uint32_t lowerTo) {
  // Ground comes first, then two gradients inset by three pixels at the left and top and by four
  // at the right and bottom.
  c.Ground(0xFFFFFF);
  c.BandV(3, 3, c.SW - 4, c.SH / 2 - 1, upperFrom, upperTo);
  c.BandV(3, c.SH / 2 - 1, c.SW - 4, c.SH - 4, lowerFrom, lowerTo);
  c.Outline(0, 0, c.SW - 1, c.SH - 1, 0xA1BDCF);
  c.Outline(1, 1, c.SW - 2, c.SH - 2, 0xFFFFFF);
  // Draws with the white pen the previous Outline set, giving a second white ring inside the
  // first.
  c.OutlineSamePen(2, 2, c.SW - 3, c.SH - 3);
  // White pixels mark the four inner corners of the face, at x 3 and SW-5 and at y 3 and SH-5.
  c.Pixel(3, c.SH - 5, 0xFFFFFF);
  c.Pixel(3, 3, 0xFFFFFF);
  c.Pixel(c.SW - 5, c.SH - 5, 0xFFFFFF);
  c.Pixel(c.SW - 5, 3, 0xFFFFFF);
}

// Theme 5
void SilverDisabled(ExpectedCanvas& c) {
  // Same scheme as SteelDisabled, but the inner ring reaches SW-2 and SH-2 instead of SW-3 and
  // SH-3.
  c.BandV(0, 0, c.SW, c.SH, 0xEEEEEE, 0xEEEEEE);
  c.Outline(0, 0, c.SW - 1, c.SH - 1, 0xB2B2B2);
  c.Outline(1, 1, c.SW - 2, c.SH - 2, 0xFFFFFF);
}

// Colours for the enabled looks: four-corner panels for the upper and lower halves, the two
// gradients of the side strips, the horizontal end bands running from side to middle, and the
// border.
struct SilverColours {
  std::array<std::uint32_t, 4> upperPanel, lowerPanel;  // left panels: TL TR BL BR
  std::uint32_t stripUpperFrom, stripUpperTo, stripLowerFrom, stripLowerTo;
  std::uint32_t side, middle;  // end bands
  std::uint32_t border;
};
constexpr SilverColours kSilverBase{{0xD5D5D6, 0xEFEFEF, 0xC1C2C3, 0xEAEAEA},
                                    {0xB2B1B4, 0xE4E5E4, 0xC3C3C6, 0xECECEC},
                                    0xFBFBFB, 0xE2E2E2, 0xDBDCDC, 0xDDF2F8, 0xC8C8CA, 0xFFFFFF, 0x636363};
constexpr SilverColours kSilverHover{{0xB7E2F9, 0xDCF4F8, 0x99D8FA, 0xE4FDFE},
                                     {0x80CFFA, 0xDCFDFE, 0xA1DDFE, 0xE0FFFC},
                                     0xFEFEFE, 0xC4E7FA, 0xAAD9F6, 0xAAE4FC, 0xB5E8FD, 0xE7FFFB, 0x2057AA};
constexpr SilverColours kSilverFocus{{0xA8C6DF, 0xE3F4F8, 0x98BDD9, 0xECFDFE},
                                     {0x7EADCF, 0xEAFEFE, 0xA1C3DE, 0xEDFFFF},
                                     0xFEFEFE, 0xC3D9EA, 0xA9C9E3, 0xA8CEE3, 0xB4D5E6, 0xF9FCFD, 0x2057AA};
constexpr SilverColours kSilverPressed{{0x8EB3D1, 0xDAEFF8, 0x78A5C8, 0xE0F5FD},
                                       {0x558EBA, 0xD9F4FD, 0x81AACD, 0xE1F6FE},
                                       0xF5F8FB, 0xB3CDE2, 0x8AB5D4, 0x8FBCD5, 0x9EC5DB, 0xF9FCFD, 0x2057AA};

void Silver(ExpectedCanvas& c, const SilverColours& k) {
  const auto& u = k.upperPanel;
  const auto& l = k.lowerPanel;
  // The left panels start at x 1 with width SW/2, which is 44 columns for SW 89. The upper panel's
  // height of 11.5 for SH 25 rounds to 12 rows, rows 1 to 12.
  c.Panel(1, 1, c.SW / 2, c.SH / 2 - 1, u[0], u[1], u[2], u[3]);
  // The lower panels start at SH/2-1, which also rounds to 12, so they begin on the upper panels'
  // last row and paint over it.
  c.Panel(1, c.SH / 2 - 1, c.SW / 2, c.SH / 2 - 1, l[0], l[1], l[2], l[3]);
  // The right panels start at SW/2, which is 44, on the left panels' last column. They swap TL
  // with TR and BL with BR.
  c.Panel(c.SW / 2, 1, c.SW / 2, c.SH / 2 - 1, u[1], u[0], u[3], u[2]);  // mirrored
  c.Panel(c.SW / 2, c.SH / 2 - 1, c.SW / 2, c.SH / 2 - 1, l[1], l[0], l[3], l[2]);
  // Side strips, two columns on the left and three on the right, split at SH/2-1 and drawn over
  // the panels.
  c.BandV(0, 0, 2, c.SH / 2 - 1, k.stripUpperFrom, k.stripUpperTo);
  c.BandV(0, c.SH / 2 - 1, 2, c.SH, k.stripLowerFrom, k.stripLowerTo);
  c.BandV(c.SW - 3, 0, c.SW, c.SH / 2 - 1, k.stripUpperFrom, k.stripUpperTo);
  c.BandV(c.SW - 3, c.SH / 2 - 1, c.SW, c.SH, k.stripLowerFrom, k.stripLowerTo);
  // The bottom three rows and row 1 go from side at each edge to middle at the centre, as two
  // halves meeting at SW/2.
  c.BandH(0, c.SH - 3, c.SW / 2, c.SH, k.side, k.middle);
  c.BandH(c.SW / 2, c.SH - 3, c.SW, c.SH, k.middle, k.side);
  c.BandH(0, 1, c.SW / 2, 2, k.side, k.middle);
  c.BandH(c.SW / 2, 1, c.SW, 2, k.middle, k.side);
  c.Outline(0, 0, c.SW - 1, c.SH - 1, k.border);
}

// Theme 2: no outline at all; the enabled looks repaint the same six steps.
void OnyxDisabled(ExpectedCanvas& c) {
  c.BandV(0, 0, c.SW, c.SH / 2, 0xB6C1C3, 0x556477);
  c.BandV(0, c.SH / 2, c.SW, c.SH, 0x000000, 0x323236);
}

struct OnyxColours {
  std::uint32_t top;                  // upper band's first colour (it ends in #556477)
  std::uint32_t lowerFrom, lowerTo;   // second band; its end colour tops every panel
  std::uint32_t outerDark, glow;      // outer panels' outer bottom corner, the glow
};
constexpr OnyxColours kOnyxBase{0xC4CCCC, 0x000000, 0x0D1D33, 0x091423, 0x194F6F};
constexpr OnyxColours kOnyxHover{0xC4CCCC, 0x0A2734, 0x104054, 0x0A2734, 0x54ACBC};
constexpr OnyxColours kOnyxFocus{0xC4CCCC, 0x0A2734, 0x104054, 0x0A2734, 0x3480A0};
constexpr OnyxColours kOnyxPressed{0xB6C1C3, 0x000000, 0x112746, 0x091423, 0x2C8DC4};

void Onyx(ExpectedCanvas& c, const OnyxColours& k) {
  // The upper half always ends in #556477, and the second band runs from SH/2 down to SH-SH/3.
  c.BandV(0, 0, c.SW, c.SH / 2, k.top, 0x556477);
  c.BandV(0, c.SH / 2, c.SW, c.SH - c.SH / 3, k.lowerFrom, k.lowerTo);
  // With SH 25, y is 16.67 and h is 8.33, so the panels cover rows 17 to 24. With SW 89, w is
  // 22.25, which rounds to 22.
  const double y = c.SH - c.SH / 3;
  const double w = c.SW / 4;
  const double h = c.SH / 3;
  const std::uint32_t t = k.lowerTo;
  // Every panel's top colour is lowerTo, continuing the band above. The outer two panels fade to
  // outerDark at the button's corners, and the inner two fade to glow along their whole bottom.
  c.Panel(0, y, w, h, t, t, k.outerDark, k.glow);
  c.Panel(c.SW / 4, y, w, h, t, t, k.glow, k.glow);
  // The third and fourth panels start at SW-SW/2-1 and SW-SW/4-1, which are 43.5 and 65.75 for SW
  // 89 and round to 44 and 66.
  c.Panel(c.SW - c.SW / 2 - 1, y, w, h, t, t, k.glow, k.glow);
  c.Panel(c.SW - c.SW / 4 - 1, y, w, h, t, t, k.glow, k.outerDark);
}

// Theme 4: the split row M = SH/2-SH/6 and the panel grid at SW/2 and SH/3.
void AmberBands(ExpectedCanvas& c, std::uint32_t upperFrom, std::uint32_t upperTo, std::uint32_t lowerFrom,
                std::uint32_t lowerTo, std::uint32_t border) {
  // With SH 25, m is 12.5 - 4.17 = 8.33, so the two bands meet at row 8.
  const double m = c.SH / 2 - c.SH / 6;
  c.BandV(1, 1, c.SW - 2, m, upperFrom, upperTo);
  // The lower band reaches x SW-1, one column further right than the upper band's SW-2.
  c.BandV(1, m, c.SW - 1, c.SH - 2, lowerFrom, lowerTo);
  c.Outline(0, 0, c.SW - 1, c.SH - 1, border);
}

void AmberBase(ExpectedCanvas& c) {
  AmberBands(c, 0xCFD3DA, 0xC1C6CF, 0xB4BBC5, 0xE7F0F1, 0xAEB0B4);
  // A light ring one pixel inside the border that AmberBands drew.
  c.Outline(1, 1, c.SW - 2, c.SH - 2, 0xE8EAED);
}

// Four panels: upper ones from row 1 to the split, lower ones from the split
// with the given height. Left panels TL TR BL BR, and the right panels'.
void AmberGrid(ExpectedCanvas& c, double split, double lowerHeight, const std::array<std::uint32_t, 4>& ul,
               const std::array<std::uint32_t, 4>& ur, const std::array<std::uint32_t, 4>& ll,
               const std::array<std::uint32_t, 4>& lr) {
  // The upper panels start at row 1 and are split rows tall, while the lower panels start at the
  // split itself. The right panels start at SW/2 and are one column narrower than the left ones.
  c.Panel(1, 1, c.SW / 2, split, ul[0], ul[1], ul[2], ul[3]);
  c.Panel(c.SW / 2, 1, c.SW / 2 - 1, split, ur[0], ur[1], ur[2], ur[3]);
  c.Panel(1, split, c.SW / 2, lowerHeight, ll[0], ll[1], ll[2], ll[3]);
  c.Panel(c.SW / 2, split, c.SW / 2 - 1, lowerHeight, lr[0], lr[1], lr[2], lr[3]);
}

void AmberHover(ExpectedCanvas& c) {
  // Split at SH/3. For SH 25, 8.33 rounds to 8, so the upper panels take rows 1 to 8. The lower
  // panels start on row 8 and are 16.67 rows tall, which rounds to 17, so they take rows 8 to 24.
  AmberGrid(c, c.SH / 3, c.SH - c.SH / 3, {0xFFFDE4, 0xFEFDE8, 0xFFE791, 0xFFE9A9},
            {0xFFFDE4, 0xFFFDE4, 0xFFE9A9, 0xFFE791}, {0xFFD545, 0xFFD55E, 0xFFE694, 0xFFF1C7},
            {0xFFD55E, 0xFFD545, 0xFFF1C7, 0xFFE694});
  c.Outline(0, 0, c.SW - 1, c.SH - 1, 0xD8C995);
}

void AmberPressed(ExpectedCanvas& c) {
  // Same split as AmberBands; the lower panels are SH - m tall, which is 16.67 and rounds to 17
  // for SH 25, so they reach row 24.
  const double m = c.SH / 2 - c.SH / 6;
  AmberGrid(c, m, c.SH - m, {0xF3AF69, 0xFEC06B, 0xF7A165, 0xFFB566}, {0xFEC06B, 0xF3AF69, 0xFFB566, 0xF7A165},
            {0xFD973E, 0xFFA94E, 0xFEC472, 0xFFD189}, {0xFFA94E, 0xFD973E, 0xFFD189, 0xFEC472});
  c.Outline(0, 0, c.SW - 1, c.SH - 1, 0xC59B60);
  c.Outline(1, 1, c.SW - 2, c.SH - 2, 0xE8B772);
}

// Theme 6
void PearlDisabled(ExpectedCanvas& c) {
  c.BandV(0, 0, c.SW, c.SH, 0xEEEEEE, 0xEEEEEE);
  c.Outline(0, 0, c.SW - 1, c.SH - 1, 0xB2B2B2);
  c.Outline(1, 1, c.SW - 2, c.SH - 2, 0xFAFAFA);
}

// Both side strips, split at SH/2-1: two columns on the left, three on the right.
void PearlStrips(ExpectedCanvas& c, std::uint32_t upperFrom, std::uint32_t upperTo, std::uint32_t lowerFrom,
                 std::uint32_t lowerTo) {
  // With SH 25 the split is 11.5, which rounds to row 12.
  const double split = c.SH / 2 - 1;
  c.BandV(0, 0, 2, split, upperFrom, upperTo);
  c.BandV(0, split, 2, c.SH, lowerFrom, lowerTo);
  c.BandV(c.SW - 3, 0, c.SW, split, upperFrom, upperTo);
  c.BandV(c.SW - 3, split, c.SW, c.SH, lowerFrom, lowerTo);
}

void PearlBase(ExpectedCanvas& c) {
  // The face halves meet at SH/2-1, the same row as the strips' split, and the border is drawn
  // over both.
  c.BandV(0, 0, c.SW, c.SH / 2 - 1, 0xFAFAFA, 0xE0E1E1);
  c.BandV(0, c.SH / 2 - 1, c.SW, c.SH, 0xB8BFC8, 0xE7EAEC);
  PearlStrips(c, 0xF7F9FA, 0xECEEF0, 0xDCE2E8, 0xEDF0F2);
  c.Outline(0, 0, c.SW - 1, c.SH - 1, 0x4B565D);
}

struct PearlOverColours {
  std::uint32_t upperFrom, upperTo, lowerFrom, lowerTo;
  std::uint32_t stripUpperFrom, stripUpperTo, stripLowerFrom, stripLowerTo;
  std::uint32_t line;
};
constexpr PearlOverColours kPearlHover{0xFCFFFF, 0xCFF7FF, 0x8AD7FF, 0xDCFFFF, 0xFFFFFF,
                                       0xEFFFFF, 0xD8FBFF, 0xEBFFFF, 0xBFFFFF};
constexpr PearlOverColours kPearlFocus{0xFEFFFF, 0xCFE7F5, 0x90C5F1, 0xCEF4F6, 0xEFF7FC,
                                       0xE2F0F8, 0xCEE6F6, 0xDDF2F8, 0xB9FDF7};

void PearlOver(ExpectedCanvas& c, const PearlOverColours& k) {
  // Hover and focus differ only in their colours; the border colour stays fixed.
  c.BandV(0, 0, c.SW, c.SH / 2 - 1, k.upperFrom, k.upperTo);
  c.BandV(0, c.SH / 2 - 1, c.SW - 1, c.SH, k.lowerFrom, k.lowerTo);  // one column short
  PearlStrips(c, k.stripUpperFrom, k.stripUpperTo, k.stripLowerFrom, k.stripLowerTo);
  // A full-width line on row SH-3, drawn after the strips so it crosses them.
  c.Line(0, c.SH - 3, c.SW, c.SH - 3, k.line);
  c.Outline(0, 0, c.SW - 1, c.SH - 1, 0x1F57A8);
}

void PearlPressed(ExpectedCanvas& c) {
  // Three panel columns in each half: SW/4 wide at x 1, SW/2 wide at SW/4, and SW/4 wide at
  // SW-SW/4-1. With SW 89 that gives 22 columns at 1, 44 columns at 22 and 22 columns at 66, so
  // the middle panel ends at 65.
  const double right = c.SW - c.SW / 4 - 1;
  const double upper = c.SH / 2 - 1;
  // With SH 25 the upper panels are 11.5 rows tall, rounding to 12, so they fill rows 1 to 12. The
  // lower panels start at row 12 and are 10.5 rows tall, rounding to 10, so they fill rows 12 to
  // 21.
  const double lower = c.SH / 2 - 2;
  // The middle panels use one colour per row; the outer panels also change colour sideways toward
  // the button's edges.
  c.Panel(1, 1, c.SW / 4, upper, 0xDEF5FF, 0xF3FFFF, 0x8ACCED, 0x9BE2FF);
  c.Panel(c.SW / 4, 1, c.SW / 2, upper, 0xF3FFFF, 0xF3FFFF, 0x9BE2FF, 0x9BE2FF);
  c.Panel(right, 1, c.SW / 4, upper, 0xF3FFFF, 0xDEF5FF, 0x9BE2FF, 0x8ACCED);
  c.Panel(1, upper, c.SW / 4, lower, 0x4FA1D2, 0x5DB5E2, 0xA0D6F5, 0xB1E9FF);
  c.Panel(c.SW / 4, upper, c.SW / 2, lower, 0x5DB5E2, 0x5DB5E2, 0xB1E9FF, 0xB1E9FF);
  c.Panel(right, upper, c.SW / 4, lower, 0x5DB5E2, 0x4FA1D2, 0xB1E9FF, 0xA0D6F5);
  PearlStrips(c, 0xC7DFF2, 0x7FBEE2, 0x4394C8, 0x8AC1E3);
  // Full-width lines on rows 1 and SH-3, drawn over the strips and panels.
  c.Line(0, 1, c.SW, 1, 0x91C0DF);
  c.Line(0, c.SH - 3, c.SW, c.SH - 3, 0x91C0DF);
  c.Outline(0, 0, c.SW - 1, c.SH - 1, 0x1F57A8);
}

// Themes 7, 8 and 9: a flat face and the edge lines in two rings inside the
// border. A colour 0 marks a line that is not drawn (no look of these themes
// draws black).
using EdgeColours = std::array<std::uint32_t, 8>;

// Eight lines. Entries 0 to 3 form the outer ring at row 1, column 1, row SH-3 and column SW-3.
// Entries 4 to 7 form the inner ring at row 2, column 2, row SH-4 and column SW-4. Line i takes
// colour k[i].
void EdgeLines(ExpectedCanvas& c, const EdgeColours& k) {
  const double r = c.SW - 3;
  const double b = c.SH - 3;
  const std::array<std::array<double, 4>, 8> ends{{{2, 1, r, 1},
                                                   {1, 2, 1, b},
                                                   {2, b, r, b},
                                                   {r, 2, r, b},
                                                   {2, 2, r, 2},
                                                   {2, 2, 2, b},
                                                   {2, c.SH - 4, r, c.SH - 4},
                                                   {c.SW - 4, 2, c.SW - 4, b}}};
  for (std::size_t i = 0; i < ends.size(); ++i) {
    if (k[i] != 0) c.Line(ends[i][0], ends[i][1], ends[i][2], ends[i][3], k[i]);
  }
}

// For each theme: the base face gradient and border, the hover and focus edge colours, and the
// pressed face gradient with its own edge colours.
struct FlatColours {
  std::uint32_t from, to, border;
  EdgeColours hover, focus;
  std::uint32_t pressedFrom, pressedTo;
  EdgeColours pressed;
};
constexpr FlatColours kCream{0xFCFCFB,
                             0xF0F0EA,
                             0x003C74,
                             {0xFFF0CF, 0xFAC358, 0xE59700, 0xFCCA69, 0xFDD889, 0xFBC860, 0xF8B330, 0xFAC761},
                             {0xCEE7FF, 0x9CBBEA, 0x6982EE, 0x9CBBEB, 0xBCD4F6, 0x9DBCEB, 0x89ADE4, 0x9DBBEB},
                             0xE5E4DD,
                             0xE2E2DA,
                             {0xD1CCC1, 0xD7D4CB, 0xF2F1EE, 0xE4E3DB, 0xDCD8CF, 0xDDDBD3, 0xEAE9E3, 0xE3E2DB}};
constexpr FlatColours kOlive{0xFEFFF2,
                             0xF3EEDB,
                             0x376206,
                             {0xFCC595, 0xE8AA76, 0xCF7225, 0xE7A66F, 0xEDBE96, 0xE7A66F, 0xE3914F, 0xE7AB77},
                             {0xC2D18F, 0xA0C767, 0xA8A766, 0xA1C668, 0xB1CB80, 0x9BC45F, 0x90C154, 0x98C35D},
                             0xEEE6D2,
                             0xECE4CE,
                             {0xDFCDB4, 0xE3D4BF, 0xF8F4E4, 0xEEE5CF, 0xE7D9C3, 0xE8DCC6, 0xF2ECD8, 0xEDE4CF}};
// Reuses Cream's hover edges. Its pressed set zeroes the inner ring, so only the four outer lines
// are drawn, in white.
constexpr FlatColours kLavender{0xFFFFFF,
                                0xC6C5D7,
                                0x003C74,
                                kCream.hover,
                                {0xCEE7FF, 0xA0BEEC, 0x6982EE, 0x9CBBEB, 0xBCD4F6, 0xFFFFFF, 0x89ADE4, 0xFFFFFF},
                                0xACABBD,
                                0xFFFFFF,
                                {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0, 0, 0, 0}};

// Hover and Focus draw only edge lines, which the redraw places over the base face. Pressed
// repaints the face with its own gradient and the border before drawing its edges. Disabled uses
// fixed colours and ignores k.
void Flat(ExpectedCanvas& c, const FlatColours& k, ExpectedLook look) {
  switch (look) {
    case ExpectedLook::Disabled:
      c.BandV(0, 0, c.SW, c.SH, 0xF5F4EA, 0xF5F4EA);
      c.Outline(0, 0, c.SW - 1, c.SH - 1, 0xC9C7BA);
      break;
    case ExpectedLook::Base:
      c.BandV(0, 0, c.SW, c.SH, k.from, k.to);
      c.Outline(0, 0, c.SW - 1, c.SH - 1, k.border);
      break;
    case ExpectedLook::Hover: EdgeLines(c, k.hover); break;
    case ExpectedLook::Focus: EdgeLines(c, k.focus); break;
    case ExpectedLook::Pressed:
      c.BandV(0, 0, c.SW, c.SH, k.pressedFrom, k.pressedTo);
      c.Outline(0, 0, c.SW - 1, c.SH - 1, k.border);
      EdgeLines(c, k.pressed);
      break;
  }
}

}  // namespace

void DrawExpectedLook(ExpectedCanvas& c, std::int32_t theme, ExpectedLook look) {
  using L = ExpectedLook;
  // Themes 7 to 9 share Flat and differ only in their colour table.
  if (theme == 1) {
    switch (look) {
      case L::Disabled: SteelDisabled(c); break;
      case L::Base: SteelBase(c); break;
      case L::Hover: SteelOver(c, kSteelHover); break;
      case L::Focus: SteelOver(c, kSteelFocus); break;
      case L::Pressed: SteelPressed(c); break;
    }
  } else if (theme == 3) {
    switch (look) {
      // Sky's looks differ only in band colours; Disabled and Base differ only in lowerFrom.
      case L::Disabled: Sky(c, 0xF6F9FB, 0xA8D0E5, 0xA3CBDF, 0xD5ECF7); break;
      case L::Base: Sky(c, 0xF6F9FB, 0xA8D0E5, 0x92C1D9, 0xD5ECF7); break;
      case L::Hover: Sky(c, 0xF5F9FC, 0x7AB7DE, 0x4E99C8, 0xA2D9FC); break;
      case L::Focus: Sky(c, 0xF5F9FC, 0x94C5DE, 0x7BB3D1, 0xA2D9FC); break;
      case L::Pressed: Sky(c, 0xEFF5FB, 0x61A2D6, 0x4E95CD, 0xA2CAEB); break;
    }
  } else if (theme == 5) {
    switch (look) {
      case L::Disabled: SilverDisabled(c); break;
      case L::Base: Silver(c, kSilverBase); break;
      case L::Hover: Silver(c, kSilverHover); break;
      case L::Focus: Silver(c, kSilverFocus); break;
      case L::Pressed: Silver(c, kSilverPressed); break;
    }
  } else if (theme == 2) {
    switch (look) {
      case L::Disabled: OnyxDisabled(c); break;
      case L::Base: Onyx(c, kOnyxBase); break;
      case L::Hover: Onyx(c, kOnyxHover); break;
      case L::Focus: Onyx(c, kOnyxFocus); break;
      case L::Pressed: Onyx(c, kOnyxPressed); break;
    }
  } else if (theme == 4) {
    switch (look) {
      // Disabled and Focus use only the band layout, without the inner ring. Focus keeps the base
      // colours except for the lower end and the border.
      case L::Disabled: AmberBands(c, 0xF0F0F0, 0xE6E6E6, 0xE1E1E1, 0xF0F0F0, 0xC6C5C9); break;
      case L::Base: AmberBase(c); break;
      case L::Hover: AmberHover(c); break;
      case L::Focus: AmberBands(c, 0xCFD3DA, 0xC1C6CF, 0xB4BBC5, 0xFFF1C7, 0xD8C995); break;
      case L::Pressed: AmberPressed(c); break;
    }
  } else if (theme == 6) {
    switch (look) {
      case L::Disabled: PearlDisabled(c); break;
      case L::Base: PearlBase(c); break;
      case L::Hover: PearlOver(c, kPearlHover); break;
      case L::Focus: PearlOver(c, kPearlFocus); break;
      case L::Pressed: PearlPressed(c); break;
    }
  } else if (theme == 7) {
    Flat(c, kCream, look);
  } else if (theme == 8) {
    Flat(c, kOlive, look);
  } else if (theme == 9) {
    Flat(c, kLavender, look);
  }
}

namespace {

// Which look goes over the base look, and whether the focus dots follow it.
struct Selection {
  // The flags this entry matches. The table holds one entry for each combination of the three, so
  // exactly one entry matches any state.
  bool hover, focus, pressed;
  // Whether a look goes over the base; only the all-off entry has none.
  bool hasSecondLook;
  ExpectedLook second;
  // Set only where focus is on and either hover is off or pressed is on.
  bool dotsWhenDotted;
};
// Pressed wins over hover and focus, and hover wins over focus, so hover with focus shows the
// hover look without dots.
constexpr Selection kSelections[] = {
    {false, false, false, false, ExpectedLook::Base, false},
    {true, false, false, true, ExpectedLook::Hover, false},
    {true, true, false, true, ExpectedLook::Hover, false},
    {false, true, false, true, ExpectedLook::Focus, true},
    {false, false, true, true, ExpectedLook::Pressed, false},
    {true, false, true, true, ExpectedLook::Pressed, false},
    {false, true, true, true, ExpectedLook::Pressed, true},
    {true, true, true, true, ExpectedLook::Pressed, true},
};

}  // namespace

void DrawExpectedRedraw(ExpectedCanvas& c, std::int32_t theme, const RedrawState& state) {
  // Outside 1 to 9 no look is drawn, and the dots depend on hover rather than focus.
  if (theme < 1 || theme > 9) {
    if (state.hover && state.dotted) c.FocusDots();
    return;
  }
  // A disabled control shows only the disabled look, with no base under it and no dots.
  if (!state.enabled) {
    DrawExpectedLook(c, theme, ExpectedLook::Disabled);
    return;
  }
  // The base goes first so the selected look's lines and bands land on top of it.
  DrawExpectedLook(c, theme, ExpectedLook::Base);
  for (const Selection& s : kSelections) {
    if (s.hover != state.hover || s.focus != state.focus || s.pressed != state.pressed) continue;
    if (s.hasSecondLook) DrawExpectedLook(c, theme, s.second);
    if (s.dotsWhenDotted && state.dotted) c.FocusDots();
  }
}

std::unique_ptr<ExpectedCanvas> ExpectedButton(const ExpectedButtonSpec& spec) {
  // The state starts with only enabled and dotted taken from spec; hover, focus and pressed are
  // off.
  auto canvas = std::make_unique<ExpectedCanvas>(spec.width, spec.height, spec.rounded);
  RedrawState state{.enabled = spec.enabled, .dotted = spec.dotted};
  DrawExpectedRedraw(*canvas, spec.theme, state);
  // Clear erases the first redraw, and the second draws the face with no flags on.
  canvas->Clear();
  DrawExpectedRedraw(*canvas, spec.theme, state);
  if (!spec.enabled) return canvas;
  // Flags accumulate, and nothing is cleared between redraws, so each redraw paints over the one
  // before. With hover and focus, the focus redraw runs with both flags on and shows the hover
  // look again, without dots.
  if (spec.hover) {
    state.hover = true;
    DrawExpectedRedraw(*canvas, spec.theme, state);
  }
  if (spec.focus) {
    state.focus = true;
    DrawExpectedRedraw(*canvas, spec.theme, state);
  }
  if (spec.pressed) {
    state.pressed = true;
    DrawExpectedRedraw(*canvas, spec.theme, state);
  }
  if (spec.disableAfterFlags) {
    // The final redraw with enabled false draws the disabled look over everything before it.
    state.enabled = false;
    DrawExpectedRedraw(*canvas, spec.theme, state);
  }
  return canvas;
}

}  // namespace wl::controls::testing
