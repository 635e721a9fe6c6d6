// Printing a caption onto the button's drawing surface: a 10-character text
// in Arial 12 pt on a 201 x 25 surface, and measuring it. The surface keeps
// the lines it printed; the first print of a text lays it out (Fresh).
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "platform/gdi/drawing_surface.h"
#include "platform/gdi/text_renderer.h"

namespace {

void BM_PrintCaption(benchmark::State& state) {
  wl::gdi::DrawingSurface surface(201, 25);
  surface.SetFont(wl::gdi::MakeFont("Arial", 12));
  surface.SetForeColor(wl::gdi::MakeColour(0x20, 0x20, 0x20));
  for (auto _ : state) {
    surface.SetCurrentX(60);
    surface.SetCurrentY(2);
    surface.Print("Get Device");
    benchmark::DoNotOptimize(surface.Pixels().Bits().data());
  }
}
BENCHMARK(BM_PrintCaption);

void BM_PrintCaptionFresh(benchmark::State& state) {
  const auto target = wl::gdi::Bitmap::Create(201, 25, 32, false, true);
  const wl::gdi::FontRef font = wl::gdi::MakeFont("Arial", 12);
  for (auto _ : state) {
    wl::gdi::DrawTextAt(*target, *font, 60, 2, 0x202020, "Get Device");
    benchmark::DoNotOptimize(target->Bits().data());
  }
}
BENCHMARK(BM_PrintCaptionFresh);

void BM_MeasureCaption(benchmark::State& state) {
  wl::gdi::DrawingSurface surface(201, 25);
  surface.SetFont(wl::gdi::MakeFont("Arial", 12));
  for (auto _ : state) {
    benchmark::DoNotOptimize(surface.TextWidth("Get Device"));
    benchmark::DoNotOptimize(surface.TextHeight("Get Device"));
  }
}
BENCHMARK(BM_MeasureCaption);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
