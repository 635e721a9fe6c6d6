// Rounded rectangles, regions and lines in the corners of their rules that
// the reference pixels do not reach.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gdi_test_support.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/quarter_ellipse.h"
#include "platform/gdi/wide_int.h"

namespace wl::gdi {
namespace {

using testing::TestSurface;
// Background and pen differ, so pen pixels can be picked out by value alone.
constexpr std::uint32_t kBg = 0x00123456;
constexpr std::uint32_t kPen = 0x00ABCDEF;

// Keeps the first ch / 2 row insets, the top half of a cw x ch corner; for 12 x 11 that is 5 rows.
std::vector<std::int32_t> TopInsets(std::int32_t cw, std::int32_t ch) {
  const std::vector<std::int32_t> all = QuarterEllipse(cw, ch).RowInsets();
  std::vector<std::int32_t> top(all.begin(), all.begin() + ch / 2);
  return top;
}

// A 12 x 12 corner walks from (0, 5) up to (5, 0) and stops at (6, 0), which is reported by Final
// but not listed among the points.
TEST(QuarterEllipse, WalksTheDocumentedPoints) {
  const QuarterEllipse walk(12, 12);
  const std::vector<Point> expected = {{0, 5}, {0, 4}, {1, 3}, {1, 2}, {2, 1}, {3, 1}, {4, 0}, {5, 0}};
  EXPECT_EQ(walk.Points(), expected);
  EXPECT_EQ(walk.Final(), (Point{6, 0}));
}

// Each list gives, row by row from the top, how far the corner's edge is inset; for 4 x 4 the
// first row is in by 1 and the second by 0.
TEST(QuarterEllipse, RowInsetsOfCircularCorners) {
  const struct {
    std::int32_t cw, ch;
    std::vector<std::int32_t> insets;
  } cases[] = {
      {2, 2, {0}},           {3, 3, {1}},           {4, 4, {1, 0}},           {5, 5, {1, 0}},
      {6, 6, {2, 1, 0}},     {7, 7, {2, 1, 0}},     {8, 8, {2, 1, 0, 0}},     {9, 9, {3, 1, 1, 0}},
      {10, 10, {3, 2, 1, 0, 0}}, {11, 11, {3, 2, 1, 0, 0}}, {12, 12, {4, 2, 1, 1, 0, 0}}, {13, 13, {4, 3, 2, 1, 0, 0}},
      {14, 14, {5, 3, 2, 1, 1, 0, 0}}, {15, 15, {5, 3, 2, 1, 1, 0, 0}}, {16, 16, {5, 4, 2, 2, 1, 0, 0, 0}},
      {12, 11, {4, 2, 1, 0, 0}},
  };
  for (const auto& c : cases) {
    std::vector<std::int32_t> got = TopInsets(c.cw, c.ch);
    // Every listed case already has ch / 2 entries, so the resize cuts nothing from them.
    got.resize(c.insets.size());  // the table lists the rows down to the first inset-0 rows
    EXPECT_EQ(got, c.insets) << c.cw << "x" << c.ch;
  }
}

// Renders row y from x0 up to x1 as '#' for contained pixels and '.' for others.
std::string MaskRow(const Region& r, std::int32_t y, std::int32_t x0, std::int32_t x1) {
  std::string row;
  for (std::int32_t x = x0; x < x1; ++x) row += r.Contains(x, y) ? '#' : '.';
  return row;
}

// Right and bottom are exclusive and one pixel is trimmed from each, so 0,0,1,1 is empty, equal
// edges reach back to -1, and swapped corners 5,5,0,0 become 0,0,4,4.
TEST(CreateRoundRectRgn, DegenerateRectangles) {
  const struct {
    std::int32_t l, t, r, b, cw, ch;
    RegionKind kind;
    Rect bounds;
  } cases[] = {
      {0, 0, 1, 1, 0, 0, RegionKind::Null, {}},
      {0, 0, 0, 0, 0, 0, RegionKind::Simple, {-1, -1, 0, 0}},
      {0, 0, 2, 0, 0, 0, RegionKind::Simple, {0, -1, 1, 0}},
      {0, 0, 3, 0, 5, 5, RegionKind::Simple, {0, -1, 2, 0}},
      {5, 5, 0, 0, 0, 0, RegionKind::Simple, {0, 0, 4, 4}},
      {0, 0, 3, 3, 9, 9, RegionKind::Complex, {0, 0, 2, 2}},
      {0, 0, 7, 7, -9, -9, RegionKind::Complex, {0, 0, 6, 6}},
  };
  for (const auto& c : cases) {
    auto region = CreateRoundRectRgn(c.l, c.t, c.r, c.b, c.cw, c.ch);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->Kind(), c.kind) << c.l << "," << c.t << "," << c.r << "," << c.b;
    EXPECT_EQ(region->Bounds(), c.bounds) << c.l << "," << c.t << "," << c.r << "," << c.b;
  }
  // Corners larger than the rectangle behave as the clamped corner.
  auto clamped = CreateRoundRectRgn(0, 0, 7, 7, 12, 12);
  auto six = CreateRoundRectRgn(0, 0, 7, 7, 6, 6);
  EXPECT_EQ(*clamped, *six);
  auto wide = CreateRoundRectRgn(0, 0, 40, 12, 12, 12);
  auto exact = CreateRoundRectRgn(0, 0, 40, 12, 12, 11);
  EXPECT_EQ(*wide, *exact);
}

TEST(CreateRoundRectRgn, EmptyCornerRowAndThinTips) {
  // A 4 x 7 corner on a 5 x 10 rectangle leaves the whole top row empty.
  auto region = CreateRoundRectRgn(0, 0, 5, 10, 4, 7);
  EXPECT_EQ(MaskRow(*region, 0, 0, 5), ".....");
  EXPECT_EQ(region->Kind(), RegionKind::Complex);
  // Clamped to cw 4, ch 20: the rows the walk never reaches continue the tip.
  auto thin = CreateRoundRectRgn(0, 0, 5, 60, 20, 20);
  ASSERT_NE(thin, nullptr);
  // The region ends at y 59 and x 4, so every row above has a pixel at x 1 or 2 and none at x 4.
  for (std::int32_t y = 0; y < 59; ++y) {
    EXPECT_TRUE(thin->Contains(1, y) || thin->Contains(2, y)) << "row " << y << " has no pixel";
    EXPECT_FALSE(thin->Contains(4, y));
  }
}

// Each mode is checked pixel by pixel against its boolean rule over a margin of 2 around both
// regions.
TEST(CombineRgn, WindowRegionWithARectangle) {
  auto round = CreateRoundRectRgn(0, 0, 21, 11, 6, 6);
  auto cut = CreateRectRgn(0, 0, 20, 5);
  auto dest = CreateRectRgn(0, 0, 0, 0);
  const struct {
    RegionCombine mode;
    std::function<bool(bool, bool)> expect;
  } cases[] = {
      {RegionCombine::And, [](bool a, bool b) { return a && b; }},
      {RegionCombine::Or, [](bool a, bool b) { return a || b; }},
      {RegionCombine::Xor, [](bool a, bool b) { return a != b; }},
      {RegionCombine::Diff, [](bool a, bool b) { return a && !b; }},
      {RegionCombine::Copy, [](bool a, bool) { return a; }},
  };
  for (const auto& c : cases) {
    const RegionKind kind = CombineRgn(dest.get(), round.get(), cut.get(), c.mode);
    EXPECT_NE(kind, RegionKind::Error);
    for (std::int32_t y = -2; y < 14; ++y)
      for (std::int32_t x = -2; x < 24; ++x)
        ASSERT_EQ(dest->Contains(x, y), c.expect(round->Contains(x, y), cut->Contains(x, y)))
            << static_cast<int>(c.mode) << " at " << x << "," << y;
  }
  // In place, and the rectangles of the result.
  EXPECT_EQ(CombineRgn(cut.get(), cut.get(), cut.get(), RegionCombine::Diff), RegionKind::Null);
  auto a = CreateRectRgn(0, 0, 4, 4);
  auto b = CreateRectRgn(2, 2, 6, 6);
  // The union of two overlapping squares is stored as three horizontal bands, so the region is
  // Complex.
  EXPECT_EQ(CombineRgn(a.get(), a.get(), b.get(), RegionCombine::Or), RegionKind::Complex);
  const std::vector<Rect> rects = {{0, 0, 4, 2}, {0, 2, 6, 4}, {2, 4, 6, 6}};
  EXPECT_EQ(a->Rectangles(), rects);
  EXPECT_EQ(a->Bounds(), (Rect{0, 0, 6, 6}));
  auto c = CreateRectRgn(0, 0, 4, 4);
  EXPECT_EQ(CombineRgn(c.get(), c.get(), b.get(), RegionCombine::And), RegionKind::Simple);
  EXPECT_EQ(c->Rectangles(), (std::vector<Rect>{{2, 2, 4, 4}}));
}

TEST(Region, SpansInAnyOrderNormalise) {
  // Spans read as row, start, end: the three row-1 pieces merge into 0 to 8, the row-0 pieces into
  // 0 to 4, and the zero-width span on row 3 is dropped.
  const Region r(std::vector<Region::Span>{{1, 5, 8}, {0, 0, 2}, {1, 0, 3}, {0, 2, 4}, {1, 2, 5}, {3, 1, 1}});
  const std::vector<Region::Span> spans = {{0, 0, 4}, {1, 0, 8}};
  EXPECT_EQ(r.Spans(), spans);
  EXPECT_EQ(r.Kind(), RegionKind::Complex);
  EXPECT_EQ(Region(Rect{0, 0, 4, 1}), Region(std::vector<Region::Span>{{0, 0, 4}}));
  // A rectangle whose right and bottom lie before its left and top is empty.
  EXPECT_TRUE(Region(Rect{3, 3, 1, 1}).IsEmpty());
}

// Collects the coordinates of every pixel that holds the pen colour.
std::set<std::pair<std::int32_t, std::int32_t>> Drawn(const TestSurface& s) {
  std::set<std::pair<std::int32_t, std::int32_t>> pixels;
  for (std::int32_t y = 0; y < s.bitmap->Height(); ++y)
    for (std::int32_t x = 0; x < s.bitmap->Width(); ++x)
      if (s.At(x, y) == kPen) pixels.insert({x, y});
  return pixels;
}

// A 4 x 7 corner on the rectangle 3,3 to 7,10 draws nothing on rows 3 and 9; the top edge appears
// on row 4 at x 4 and 5.
TEST(RoundRect, EdgesMoveInWhenTheWalkEndsBelowTheTop) {
  TestSurface s(16, 16, true, kBg);
  SetDCPenColor(s.Dc(), ColourFromPixel(kPen));
  ASSERT_TRUE(RoundRect(s.Dc(), 3, 3, 7, 10, 4, 7));
  for (std::int32_t x = 0; x < 16; ++x) {
    EXPECT_NE(s.At(x, 3), kPen);
    EXPECT_NE(s.At(x, 9), kPen);
  }
  EXPECT_EQ(s.At(4, 4), kPen);
  EXPECT_EQ(s.At(5, 4), kPen);

  TestSurface thin(16, 16, true, kBg);
  SetDCPenColor(thin.Dc(), ColourFromPixel(kPen));
  // On a 3-wide rectangle with 12 x 12 corners, the top row is empty and row 4 carries a single
  // pixel, at x 4.
  ASSERT_TRUE(RoundRect(thin.Dc(), 3, 3, 6, 15, 12, 12));
  for (std::int32_t x = 0; x < 16; ++x) EXPECT_NE(thin.At(x, 3), kPen);
  std::int32_t topPixels = 0;
  for (std::int32_t x = 0; x < 16; ++x) topPixels += thin.At(x, 4) == kPen;
  EXPECT_EQ(topPixels, 1);
  EXPECT_EQ(thin.At(4, 4), kPen);
}

// Each shape is drawn at the origin on a 10 x 10 bottom-up surface and shifted by 30 on a 64 x 64
// top-down one; the small surface must equal that window of the large one, so clipping and row
// order only remove pixels and never move them.
TEST(RoundRect, ClippingOnlyRemovesPixels) {
  const struct {
    std::int32_t l, t, r, b, cw, ch;
  } cases[] = {{-5, -3, 12, 9, 8, 6}, {2, 2, 30, 30, 11, 5}, {-20, 4, 5, 6, 3, 3}, {9, 9, -9, -9, 7, 9}};
  for (const auto& c : cases) {
    TestSurface big(64, 64, true, kBg);
    TestSurface small(10, 10, false, kBg);
    SetDCPenColor(big.Dc(), ColourFromPixel(kPen));
    SetDCPenColor(small.Dc(), ColourFromPixel(kPen));
    RoundRect(big.Dc(), c.l + 30, c.t + 30, c.r + 30, c.b + 30, c.cw, c.ch);
    RoundRect(small.Dc(), c.l, c.t, c.r, c.b, c.cw, c.ch);
    for (std::int32_t y = 0; y < 10; ++y)
      for (std::int32_t x = 0; x < 10; ++x) ASSERT_EQ(small.At(x, y), big.At(x + 30, y + 30)) << x << "," << y;
  }
}

// The pixels of a line straight from the rule, start point drawn, end point
// not: minor = start + ceil((2 dminor (m - start) - dmajor) / (2 dmajor)),
// with signed extents, kept where they fall inside w x h.
std::set<std::pair<std::int32_t, std::int32_t>> Reference(std::int64_t x1, std::int64_t y1, std::int64_t x2,
                                                          std::int64_t y2, std::int32_t w, std::int32_t h) {
  std::set<std::pair<std::int32_t, std::int32_t>> pixels;
  // Makes the divisor positive and then rounds the quotient towards positive infinity; C++
  // division truncates towards zero, so only positive, inexact quotients need the bump: 3 / 2
  // gives 2 and -3 / 2 gives -1.
  auto ceilDiv = [](Int128 n, Int128 d) {
    if (d < 0) n = -n, d = -d;
    Int128 q = n / d;
    if (n % d != 0 && n > 0) ++q;
    return static_cast<std::int64_t>(q);
  };
  // Ties count as x-major, so a 45-degree line steps along x.
  const bool xMajor = std::llabs(x2 - x1) >= std::llabs(y2 - y1);
  const std::int64_t m1 = xMajor ? x1 : y1;
  const std::int64_t m2 = xMajor ? x2 : y2;
  const std::int64_t n1 = xMajor ? y1 : x1;
  const std::int64_t dm = m2 - m1;
  const std::int64_t dn = xMajor ? y2 - y1 : x2 - x1;
  // A zero major extent means the line is a single point, and it draws nothing.
  if (dm == 0) return pixels;
  const std::int64_t limit = xMajor ? w : h;
  // The major axis runs from the start inclusive to the end exclusive in either direction, clamped
  // to the surface; for 5 down to 2 the steps are 3, 4 and 5.
  const std::int64_t lo = std::max<std::int64_t>(dm > 0 ? m1 : m2 + 1, 0);
  const std::int64_t hi = std::min<std::int64_t>(dm > 0 ? m2 : m1 + 1, limit);
  for (std::int64_t m = lo; m < hi; ++m) {
    // The numerator is computed in Int128 because 2 * dn * (m - m1) can exceed 64 bits when the
    // endpoints span the full int32 range.
    const std::int64_t n = n1 + ceilDiv(Int128{2} * dn * (m - m1) - dm, Int128{2} * dm);
    const std::int64_t x = xMajor ? m : n;
    const std::int64_t y = xMajor ? n : m;
    // The minor coordinate can fall outside the surface even when the major one is inside, so each
    // pixel is filtered here.
    if (x >= 0 && y >= 0 && x < w && y < h) pixels.insert({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
  }
  return pixels;
}

// The seed is fixed; even iterations use endpoints anywhere in int32, odd ones stay near the 40 x
// 30 surface, and i % 3 picks the row order.
TEST(LineTo, FarEndpointsDrawExactlyTheUnclippedPixels) {
  std::mt19937 random(12345);
  constexpr std::int64_t kFar = std::numeric_limits<std::int32_t>::max();
  std::uniform_int_distribution<std::int64_t> farCoord(-kFar, kFar);
  std::uniform_int_distribution<std::int64_t> nearCoord(-60, 100);
  for (int i = 0; i < 400; ++i) {
    const bool far = i % 2 == 0;
    const std::int64_t x1 = far && i % 4 == 0 ? farCoord(random) : nearCoord(random);
    const std::int64_t y1 = far ? farCoord(random) : nearCoord(random);
    const std::int64_t x2 = far ? farCoord(random) : nearCoord(random);
    const std::int64_t y2 = nearCoord(random);
    TestSurface s(40, 30, i % 3 == 0, kBg);
    SetDCPenColor(s.Dc(), ColourFromPixel(kPen));
    MoveToEx(s.Dc(), static_cast<std::int32_t>(x1), static_cast<std::int32_t>(y1), nullptr);
    ASSERT_TRUE(LineTo(s.Dc(), static_cast<std::int32_t>(x2), static_cast<std::int32_t>(y2)));
    // The count of changed pixels must equal the count of pen pixels, so the line touches nothing
    // in any other colour.
    EXPECT_EQ(s.CountNot(kBg), static_cast<int>(Drawn(s).size()));
    ASSERT_EQ(Drawn(s), Reference(x1, y1, x2, y2, 40, 30)) << x1 << "," << y1 << " -> " << x2 << "," << y2;
    Point position;
    // MoveToEx reports the previous position through its last argument, which LineTo must have
    // left at the end point.
    MoveToEx(s.Dc(), 0, 0, &position);
    EXPECT_EQ(position, (Point{static_cast<std::int32_t>(x2), static_cast<std::int32_t>(y2)}));
  }
}

}  // namespace
}  // namespace wl::gdi

namespace wl::gdi {
namespace {

// Each channel of a rectangle gradient at offset p along an axis of length
// len: the high byte of (a (len - p) + b p) / len, rounded down.
std::uint32_t RampChannel(std::uint16_t a, std::uint16_t b, std::int64_t len, std::int64_t p) {
  // The channels are 16-bit and the blend truncates before taking the high byte: a = 0xFF00, b =
  // 0, len 4, p 1 gives 0xBF40, then 0xBF.
  return static_cast<std::uint32_t>(((std::int64_t{a} * (len - p) + std::int64_t{b} * p) / len) >> 8) & 0xFF;
}

// Packs blue into the low byte, then green, red and alpha, which is the word layout At returns.
std::uint32_t RampWord(const TriVertex& a, const TriVertex& b, std::int64_t len, std::int64_t p) {
  return RampChannel(a.Blue, b.Blue, len, p) | RampChannel(a.Green, b.Green, len, p) << 8 |
         RampChannel(a.Red, b.Red, len, p) << 16 | RampChannel(a.Alpha, b.Alpha, len, p) << 24;
}

// Long and short, rising and falling, clipped on either side: every pixel as
// the formula gives it, however the fill steps along its ramp.
TEST(GradientFillRamps, EveryPixelOfLongAndClippedRamps) {
  // With left in -20 to 39 and width in 1 to 300 on a 200-wide surface, ramps can start before
  // column 0 and run past the right edge.
  std::mt19937 random(15);
  auto channel = [&] { return static_cast<std::uint16_t>(random() & 0xFFFF); };
  for (int round = 0; round < 200; ++round) {
    const std::int32_t left = static_cast<std::int32_t>(random() % 60) - 20;
    const std::int32_t width = 1 + static_cast<std::int32_t>(random() % 300);
    const TriVertex a{left, 0, channel(), channel(), channel(), channel()};
    const TriVertex b{left + width, 3, channel(), channel(), channel(), channel()};
    const GradientRectIndex r{0, 1};
    // The vertex order alternates, yet the expected ramp always runs from a at the left x to b, so
    // order must not change the result.
    const TriVertex vertices[2] = {round % 2 ? a : b, round % 2 ? b : a};
    testing::TestSurface s(200, 3);
    ASSERT_TRUE(GradientFill(s.Dc(), vertices, std::span(&r, 1), GradientMode::RectH));
    for (std::int32_t x = 0; x < 200; ++x) {
      const bool inside = x >= left && x < left + width;
      // Pixels outside the ramp must keep kBg, the default fill of TestSurface.
      const std::uint32_t want = inside ? RampWord(a, b, width, x - left) : kBg;
      ASSERT_EQ(s.At(x, 2), want) << "round " << round << " x " << x;
    }
  }
}

}  // namespace
}  // namespace wl::gdi
