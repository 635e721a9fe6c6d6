// What each unit of region work that a metafile playback charges costs, in
// nanoseconds, beside a painted pixel: a span read or written by a combine,
// a rectangle combined with a large clip (its bulk copy and its rows), a
// region built from rectangles in banded order and in no order, and a pixel
// outside a clip of many spans kept over a drawing call. Each benchmark
// reports time_per_unit: its time over the units its meter (or count) gave,
// where a unit is a span (two spans copied in bulk) or a pixel.
//   region_work_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/bitmap.h"
#include "platform/picture/band_region.h"
#include "platform/picture/outside_clip_pixels.h"

namespace {

using wl::gdi::BandRegion;
using Op = BandRegion::Op;

constexpr int kPage = 1080;
constexpr std::int64_t kPlenty = std::int64_t{1} << 50;

void ReportPerUnit(benchmark::State& state, std::int64_t units) {
  state.counters["time_per_unit"] =
      benchmark::Counter(static_cast<double>(units), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["units"] = static_cast<double>(units) / static_cast<double>(state.iterations());
}

BandRegion Region(const std::vector<QRect>& rects) {
  BandRegion::Meter meter(kPlenty);
  return BandRegion::FromRects(rects, meter).value_or(BandRegion());
}

// Columns 3i over the page, XORed with rows 3i across it: about 360 spans
// on each of 2 x rows bands, as the saved-clip bombs have.
BandRegion XorGrid(int columns, int rows, int shift = 0) {
  std::vector<QRect> columnRects, rowRects;
  for (int i = 0; i < columns; ++i) columnRects.emplace_back(3 * i + shift, 0, 1, kPage);
  for (int i = 0; i < rows; ++i) rowRects.emplace_back(0, 3 * i + shift, kPage, 1);
  BandRegion::Meter meter(kPlenty);
  return BandRegion::Combine(Region(columnRects), Region(rowRects), Op::Xor, meter).value_or(BandRegion());
}

void BM_CombineXorGrids(benchmark::State& state) {
  const BandRegion a = XorGrid(360, static_cast<int>(state.range(0)));
  const BandRegion b = XorGrid(360, static_cast<int>(state.range(0)), 1);
  std::int64_t units = 0;
  for (auto _ : state) {
    BandRegion::Meter meter(kPlenty);
    benchmark::DoNotOptimize(BandRegion::Combine(a, b, Op::Or, meter));
    units += meter.Used();
  }
  ReportPerUnit(state, units);
}
BENCHMARK(BM_CombineXorGrids)->Arg(30)->Arg(180);

// An 8 x 8 square excluded from or intersected with the grid's clip, as a
// clip rectangle record does: the rows around it combined, the rest copied.
void CombineSquare(benchmark::State& state, Op op) {
  const BandRegion clip = XorGrid(360, static_cast<int>(state.range(0)));
  std::int64_t units = 0;
  int i = 0;
  for (auto _ : state) {
    BandRegion::Meter meter(kPlenty);
    const QRect square(8 + (i * 56) % 1000, 8 + (i * 40) % 1000, 8, 8);
    benchmark::DoNotOptimize(BandRegion::CombineRect(clip, square, op, meter));
    units += meter.Used();
    ++i;
  }
  ReportPerUnit(state, units);
}
void BM_ExcludeSquare(benchmark::State& state) { CombineSquare(state, Op::Diff); }
void BM_IntersectSquare(benchmark::State& state) { CombineSquare(state, Op::And); }
BENCHMARK(BM_ExcludeSquare)->Arg(30)->Arg(180);
BENCHMARK(BM_IntersectSquare)->Arg(30)->Arg(180);

// Only copies: a square in the rows below every band of the clip.
void BM_CopyAroundSquare(benchmark::State& state) {
  const BandRegion clip = XorGrid(360, 180);
  std::int64_t units = 0;
  for (auto _ : state) {
    BandRegion::Meter meter(kPlenty);
    benchmark::DoNotOptimize(BandRegion::CombineRect(clip, QRect(0, 2 * kPage, 8, 8), Op::Or, meter));
    units += meter.Used();
  }
  ReportPerUnit(state, units);
}
BENCHMARK(BM_CopyAroundSquare);

std::vector<QRect> CheckerPixels(int side, bool scattered) {
  std::vector<QRect> rects;
  for (int y = 0; y < side; ++y) {
    for (int x = y % 2; x < side; x += 2) rects.emplace_back(x, y, 1, 1);
  }
  if (scattered) {
    std::uint64_t state = 0x2545F4914F6CDD1DULL;
    for (std::size_t i = rects.size(); i > 1; --i) {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      std::swap(rects[i - 1], rects[(state >> 33) % i]);
    }
  }
  return rects;
}

void FromRects(benchmark::State& state, bool scattered) {
  const std::vector<QRect> rects = CheckerPixels(static_cast<int>(state.range(0)), scattered);
  std::int64_t units = 0;
  for (auto _ : state) {
    BandRegion::Meter meter(kPlenty);
    benchmark::DoNotOptimize(BandRegion::FromRects(rects, meter));
    units += meter.Used();
  }
  ReportPerUnit(state, units);
}
void BM_FromBandedRects(benchmark::State& state) { FromRects(state, false); }
void BM_FromScatteredRects(benchmark::State& state) { FromRects(state, true); }
BENCHMARK(BM_FromBandedRects)->Arg(64)->Arg(360);
BENCHMARK(BM_FromScatteredRects)->Arg(64)->Arg(360);

// A scratch image and a target as a playback onto the page has them.
struct Page {
  explicit Page(int side = kPage)
      : target(wl::gdi::Bitmap::Create(side, side, 32, false, true)), scratch(side, side, QImage::Format_ARGB32) {
    scratch.fill(qRgba(0, 0, 0, wl::gdi::kUnpaintedAlpha));
  }
  std::unique_ptr<wl::gdi::Bitmap> target;
  QImage scratch;
};

void BM_KeptPixel(benchmark::State& state) {
  Page page;
  const BandRegion clip = XorGrid(360, 180);
  std::int64_t units = 0;
  for (auto _ : state) {
    wl::gdi::OutsideClipPixels outside(page.scratch, *page.target, QPoint(0, 0), clip, QRect(0, 0, kPage, kPage));
    const std::int64_t count = outside.Count();
    outside.Keep();
    outside.Restore();
    units += count;
  }
  ReportPerUnit(state, units);
}
BENCHMARK(BM_KeptPixel);

// The page of range(0) x range(0) filled: a page larger than the caches
// pays its memory's speed.
void PaintPage(benchmark::State& state, const QBrush& brush) {
  const auto side = static_cast<int>(state.range(0));
  Page page(side);
  QPainter painter(&page.scratch);
  std::int64_t units = 0;
  for (auto _ : state) {
    painter.fillRect(QRect(0, 0, side, side), brush);
    units += std::int64_t{side} * side;
  }
  ReportPerUnit(state, units);
}
void BM_PaintedPixel(benchmark::State& state) { PaintPage(state, QBrush(QColor(0x99, 0x66, 0x33))); }
void BM_PatternPixel(benchmark::State& state) {
  QImage pattern(8, 8, QImage::Format_ARGB32);  // as metafile bitmaps are decoded
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) pattern.setPixel(x, y, (x + y) % 2 != 0 ? 0xFFA0B0C0 : 0xFF204080);
  }
  PaintPage(state, QBrush(pattern));
}
void BM_HatchPixel(benchmark::State& state) { PaintPage(state, QBrush(QColor(0x99, 0x66, 0x33), Qt::DiagCrossPattern)); }
// The paint engine fills large areas on threads of its own: wall time.
BENCHMARK(BM_PaintedPixel)->Arg(kPage)->Arg(8160)->UseRealTime();
BENCHMARK(BM_PatternPixel)->Arg(kPage)->Arg(8160)->UseRealTime();
BENCHMARK(BM_HatchPixel)->Arg(kPage)->Arg(8160)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
