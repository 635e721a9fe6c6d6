// Band regions against plain pixel sets on small random cases: building from
// rectangles in any order, every combine mode, paths, and the limits.
#include "platform/picture/band_region.h"

#include <gtest/gtest.h>

#include <QPolygonF>
#include <QRegion>
#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace wl::gdi {
namespace {

using Pixels = std::set<std::pair<int, int>>;
using Op = BandRegion::Op;

// Random rectangles start at -2..24 and are at most 8 wide or high, so every pixel lies in -2..31,
// which the brute-force loops below (up to kGrid + 10, exclusive) cover.
constexpr int kGrid = 24;
// An allowance of 2^40 units, so meters never run out in tests that are not about limits.
constexpr std::int64_t kPlenty = std::int64_t{1} << 40;

// A span covers columns left..right-1 on rows top..bottom-1, so both right and bottom are
// exclusive here.
Pixels PixelsOf(const BandRegion& region) {
  Pixels pixels;
  for (const BandRegion::Band& band : region.Bands()) {
    for (const BandRegion::Span& s : region.SpansOf(band)) {
      for (int y = band.top; y < band.bottom; ++y) {
        for (int x = s.left; x < s.right; ++x) pixels.emplace(x, y);
      }
    }
  }
  return pixels;
}

// QRect's right() and bottom() are inclusive, hence <= here but < in the band version above.
Pixels PixelsOf(const QRegion& region) {
  Pixels pixels;
  for (const QRect& r : region) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      for (int x = r.left(); x <= r.right(); ++x) pixels.emplace(x, y);
    }
  }
  return pixels;
}

// The expected pixel set comes from QRegion's own union, independent of the band code under test.
Pixels PixelsOf(const std::vector<QRect>& rects) {
  QRegion region;
  for (const QRect& r : rects) region += r;
  return PixelsOf(region);
}

// A size of 0 gives an empty QRect, so some cases contain empty rectangles that must add no
// pixels.
std::vector<QRect> RandomRects(std::mt19937& random, int count) {
  std::uniform_int_distribution<int> at(-2, kGrid), size(0, 8);
  std::vector<QRect> rects;
  for (int i = 0; i < count; ++i) rects.emplace_back(at(random), at(random), size(random), size(random));
  return rects;
}

// The form is canonical: spans sorted and apart, bands sorted and apart,
// touching bands with different spans.
void ExpectCanonical(const BandRegion& region) {
  const auto bands = region.Bands();
  for (std::size_t i = 0; i < bands.size(); ++i) {
    const auto spans = region.SpansOf(bands[i]);
    ASSERT_LT(bands[i].top, bands[i].bottom);
    ASSERT_FALSE(spans.empty());
    for (std::size_t j = 0; j < spans.size(); ++j) {
      ASSERT_LT(spans[j].left, spans[j].right);
      if (j > 0) {
        // Strictly less: spans that merely touch (one's right equal to the next's left) should
        // have been merged, so they fail too.
        ASSERT_LT(spans[j - 1].right, spans[j].left);
      }
    }
    if (i == 0) continue;
    // Bands may touch but never overlap.
    ASSERT_LE(bands[i - 1].bottom, bands[i].top);
    // Touching bands with equal spans should have been one band; without this check the same
    // pixels could have two forms.
    if (bands[i - 1].bottom == bands[i].top) {
      const auto above = region.SpansOf(bands[i - 1]);
      ASSERT_FALSE(std::equal(above.begin(), above.end(), spans.begin(), spans.end()));
    }
  }
}

// On a failed build the expectation records the failure and an empty region is returned, so the
// calling test keeps running.
BandRegion Built(const std::vector<QRect>& rects) {
  BandRegion::Meter meter(kPlenty);
  std::optional<BandRegion> region = BandRegion::FromRects(rects, meter);
  EXPECT_TRUE(region.has_value());
  return region.value_or(BandRegion());
}

TEST(BandRegion, BuildsTheUnionOfRectanglesInAnyOrder) {
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    // Between 1 and 30 rectangles, cycling with the round.
    std::vector<QRect> rects = RandomRects(random, 1 + round % 30);
    const BandRegion region = Built(rects);
    ExpectCanonical(region);
    EXPECT_EQ(PixelsOf(region), PixelsOf(rects));
    std::shuffle(rects.begin(), rects.end(), random);
    // Equal regions after a shuffle show that the form depends only on the pixel set, not on the
    // order of the rectangles.
    EXPECT_EQ(Built(rects), region) << "the same set has the same form";
    // The banded rectangles of QRegion are read straight.
    QRegion q;
    for (const QRect& r : rects) q += r;
    BandRegion::Meter meter(kPlenty);
    EXPECT_EQ(BandRegion::FromQRegion(q, meter).value(), region);
    // Each rectangle read and written once, and the operation's own cost.
    EXPECT_EQ(meter.Used(), 2 * static_cast<std::int64_t>(std::distance(q.begin(), q.end())) + BandRegion::kOperationSpans);
    // The round trip through QRegion must keep exactly the same pixels.
    EXPECT_EQ(PixelsOf(region.ToQRegion()), PixelsOf(region));
  }
}

TEST(BandRegion, CombinesLikeSetsInEveryMode) {
  std::mt19937 random(11);
  for (int round = 0; round < 300; ++round) {
    const std::vector<QRect> ra = RandomRects(random, 1 + round % 12), rb = RandomRects(random, 1 + round % 9);
    const BandRegion a = Built(ra), b = Built(rb);
    const Pixels pa = PixelsOf(a), pb = PixelsOf(b);
    for (const Op op : {Op::And, Op::Or, Op::Xor, Op::Diff}) {
      Pixels expected;
      // Brute force over -2..33 on both axes, which holds every pixel either operand can have.
      for (int y = -2; y < kGrid + 10; ++y) {
        for (int x = -2; x < kGrid + 10; ++x) {
          const bool inA = pa.count({x, y}) != 0, inB = pb.count({x, y}) != 0;
          // Diff keeps the pixels of a that are not in b.
          const bool keep = op == Op::And ? inA && inB : op == Op::Or ? inA || inB : op == Op::Xor ? inA != inB : inA && !inB;
          if (keep) expected.emplace(x, y);
        }
      }
      BandRegion::Meter meter(kPlenty);
      const std::optional<BandRegion> combined = BandRegion::Combine(a, b, op, meter);
      ASSERT_TRUE(combined.has_value());
      ExpectCanonical(*combined);
      EXPECT_EQ(PixelsOf(*combined), expected) << "round " << round << " op " << static_cast<int>(op);
      EXPECT_EQ(combined->IsEmpty(), expected.empty());
      QRect bounds;
      // Uniting 1x1 rectangles gives the expected bounds; with no pixels it stays a null QRect,
      // which Bounds() of an empty result must equal.
      for (const auto& [x, y] : expected) bounds |= QRect(x, y, 1, 1);
      EXPECT_EQ(combined->Bounds(), bounds);
      // Only pixels inside are probed here; pixels outside are already ruled out by the pixel-set
      // comparison above.
      for (const auto& [x, y] : expected) ASSERT_TRUE(combined->Contains(x, y));
    }
  }
}

TEST(BandRegion, RectangleCombinesEqualCombinesWithTheRectanglesRegion) {
  std::mt19937 random(13);
  for (int round = 0; round < 300; ++round) {
    // Every 25th round uses an empty region, so each mode is also tried with nothing on the left.
    const BandRegion a = round % 25 == 0 ? BandRegion() : Built(RandomRects(random, 1 + round % 12));
    const QRect rect = RandomRects(random, 1).front();
    for (const Op op : {Op::And, Op::Or, Op::Xor, Op::Diff, Op::Copy}) {
      BandRegion::Meter meter(kPlenty);
      const std::optional<BandRegion> combined = BandRegion::CombineRect(a, rect, op, meter);
      ASSERT_TRUE(combined.has_value());
      ExpectCanonical(*combined);
      // The rectangle route must give the same form as the general combine with the rectangle made
      // into a region.
      EXPECT_EQ(*combined, BandRegion::Combine(a, BandRegion(rect), op, meter).value())
          << "round " << round << " op " << static_cast<int>(op);
      EXPECT_EQ(combined->Bounds(), BandRegion::Combine(a, BandRegion(rect), op, meter)->Bounds());
    }
  }
}

TEST(BandRegion, RectangleCombinesCountTheRowsTheyChangeAndTheCopiesAtTheirRate) {
  // Columns XOR rows: 300 bands of about 150 spans.
  std::vector<QRect> columns, rows;
  for (int i = 0; i < 300; i += 2) columns.emplace_back(i, 0, 1, 300);
  for (int i = 0; i < 300; i += 2) rows.emplace_back(0, i, 300, 1);
  BandRegion::Meter meter(kPlenty);
  const BandRegion grid = BandRegion::Combine(Built(columns), Built(rows), Op::Xor, meter).value();
  // About 300 bands times 150 one-pixel spans, roughly 45,000 spans.
  const auto spans = static_cast<std::int64_t>(grid.SpanCount());
  const auto bands = static_cast<std::int64_t>(grid.Bands().size());
  for (const Op op : {Op::Diff, Op::And, Op::Or, Op::Xor}) {
    BandRegion::Meter square(kPlenty);
    const std::optional<BandRegion> combined = BandRegion::CombineRect(grid, QRect(101, 101, 4, 4), op, square);
    ASSERT_TRUE(combined.has_value());
    // The square's rows: a few spans of four bands, and the rest of them copied.
    EXPECT_LE(square.Used(), 100 + (spans + bands) / BandRegion::kCopiedPerSpan) << static_cast<int>(op);
    EXPECT_EQ(*combined, BandRegion::Combine(grid, BandRegion(QRect(101, 101, 4, 4)), op, meter).value());
  }
  // Half the allowance that copying the spans needs, so even a Diff with a 4x4 square must fail.
  BandRegion::Meter small(spans / BandRegion::kCopiedPerSpan / 2);
  EXPECT_FALSE(BandRegion::CombineRect(grid, QRect(101, 101, 4, 4), Op::Diff, small).has_value()) << "the copy counts";
}

TEST(BandRegion, ContainsAndBoundsFollowThePixels) {
  // The first rectangle covers x 2..5 and y 3..4, the second x 10 and y 4..8, so the bounds run
  // from (2,3) to (10,8): 9 wide and 6 high.
  const BandRegion region = Built({QRect(2, 3, 4, 2), QRect(10, 4, 1, 5)});
  EXPECT_EQ(region.Bounds(), QRect(2, 3, 9, 6));
  EXPECT_TRUE(region.Contains(2, 3));
  EXPECT_TRUE(region.Contains(10, 8));
  // x 6 is just past the first rectangle's right edge at 5.
  EXPECT_FALSE(region.Contains(6, 3));
  EXPECT_FALSE(region.Contains(10, 9));
  EXPECT_FALSE(region.Contains(7, 4));
  // A rectangle of zero width has no pixels.
  EXPECT_TRUE(BandRegion(QRect(5, 5, 0, 3)).IsEmpty());
}

// What the clip path conversion must keep: the union of QRegion's odd-even
// fills of the path's fill polygons.
Pixels FillPolygonPixels(const QPainterPath& path) {
  QRegion region;
  // Each fill polygon is filled odd-even on its own and the results are united.
  for (const QPolygonF& polygon : path.toFillPolygons()) region += QRegion(polygon.toPolygon(), Qt::OddEvenFill);
  return PixelsOf(region);
}

TEST(BandRegion, PathGivesThePixelsOfItsFillPolygons) {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> at(-3, 40), size(0.5, 20);
  for (int round = 0; round < 150; ++round) {
    QPainterPath path;
    // One to seven subpaths per path: triangles, ellipses, rectangles and five-segment polylines,
    // the kind cycling with round + i.
    for (int i = 0; i < 1 + round % 7; ++i) {
      const double x = at(random), y = at(random);
      switch ((round + i) % 4) {
        case 0: path.addPolygon(QPolygonF({{x, y}, {x + size(random), y + size(random)}, {x, y + size(random)}})); break;
        case 1: path.addEllipse(QRectF(x, y, size(random), size(random))); break;
        case 2: path.addRect(QRectF(x, y, size(random), size(random))); break;
        default:
          path.moveTo(x, y);
          for (int k = 0; k < 5; ++k) path.lineTo(at(random), at(random));
          break;
      }
      // Only subpaths with even i are closed, so open subpaths are exercised too.
      if (i % 2 == 0) path.closeSubpath();
    }
    BandRegion::Meter meter(kPlenty);
    const std::optional<BandRegion> region = BandRegion::FromPath(path, QRect(0, 0, 40, 40), 40, meter);
    ASSERT_TRUE(region.has_value());
    EXPECT_EQ(PixelsOf(*region), FillPolygonPixels(path)) << "round " << round;
  }
}

TEST(BandRegion, PathsReachingFarBeyondTheWindowAreCutToIt) {
  const QRect window(0, 0, 40, 30);
  QPainterPath huge;
  // A rectangle from -5e6 to 5e6 across and -7e6 to 7e6 down covers the whole window.
  huge.addRect(QRectF(-5e6, -7e6, 1e7, 1.4e7));
  BandRegion::Meter meter(kPlenty);
  const std::optional<BandRegion> all = BandRegion::FromPath(huge, window, 40, meter);
  ASSERT_TRUE(all.has_value());
  EXPECT_TRUE(all->Bounds().contains(window));
  // Cut to the window, the rectangle is one band of one span.
  EXPECT_EQ(all->SpanCount(), 1u);

  // Rows of a tall, slanted triangle: a span of about the same width on each
  // row of the window, and only the window's rows scanned.
  QPainterPath tall;
  // At y = 0 the left edge, from (10,-8e6) to (12,8e6), is near x 11 and the right edge, to
  // (30,8e6), near x 20, so each window row holds about 11..20: 15 is inside, 8 and 22 outside.
  tall.addPolygon(QPolygonF({{10, -8e6}, {12, 8e6}, {30, 8e6}}));
  const std::optional<BandRegion> sliver = BandRegion::FromPath(tall, window, 40, meter);
  ASSERT_TRUE(sliver.has_value());
  // The meter also carries the huge rectangle's cost; staying under 200 shows that the triangle's
  // 1.6e7 rows were not all scanned.
  EXPECT_LT(meter.Used(), 200);
  for (int y = 0; y < window.height(); ++y) {
    EXPECT_TRUE(sliver->Contains(15, y)) << y;
    EXPECT_FALSE(sliver->Contains(8, y)) << y;
    EXPECT_FALSE(sliver->Contains(22, y)) << y;
  }
}

TEST(BandRegion, OperationsPastTheSpanLimitOrTheAllowanceGiveNoRegion) {
  // Columns XOR rows: a checkerboard of about (n / 2)^2 spans.
  constexpr int n = 1100;
  std::vector<QRect> columns, rows;
  // 550 one-pixel columns at even x and 550 one-pixel rows at even y, each 1100 long.
  for (int i = 0; i < n; i += 2) columns.emplace_back(i, 0, 1, n);
  for (int i = 0; i < n; i += 2) rows.emplace_back(0, i, n, 1);
  const BandRegion a = Built(columns), b = Built(rows);
  BandRegion::Meter plenty(kPlenty);
  EXPECT_FALSE(BandRegion::Combine(a, b, Op::Xor, plenty).has_value()) << "more than kMaxSpans spans";
  // The XOR gives up before spending four times kMaxSpans.
  EXPECT_LT(plenty.Used(), 4 * static_cast<std::int64_t>(BandRegion::kMaxSpans));

  // 1000 units is too little for the OR and even for building the 550 column rectangles.
  BandRegion::Meter small(1000);
  EXPECT_FALSE(BandRegion::Combine(a, b, Op::Or, small).has_value());
  EXPECT_FALSE(BandRegion::FromRects(columns, small).has_value());

  BandRegion::Meter enough(kPlenty);
  // Flipping only rows 0..399 of the columns keeps the result within kMaxSpans, so it succeeds.
  const std::optional<BandRegion> half = BandRegion::Combine(a, Built({QRect(0, 0, n, 400)}), Op::Xor, enough);
  ASSERT_TRUE(half.has_value());
  EXPECT_LE(half->SpanCount(), BandRegion::kMaxSpans);
}

TEST(BandRegion, CopiesShareTheirData) {
  const BandRegion a = Built({QRect(0, 0, 3, 3), QRect(5, 1, 2, 9)});
  // Copying a region shares its data rather than duplicating it.
  const BandRegion b = a;
  EXPECT_TRUE(b.SharesDataWith(a));
  // An equal region built separately does not share data.
  EXPECT_FALSE(Built({QRect(0, 0, 3, 3), QRect(5, 1, 2, 9)}).SharesDataWith(a));
  EXPECT_EQ(Built({QRect(5, 1, 2, 9), QRect(0, 0, 3, 3)}), a);
}

}  // namespace
}  // namespace wl::gdi
