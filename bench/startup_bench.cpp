// Start-up of the main window: from creating FrmBroadcase (controls, stored
// button values, background picture) through the load handler (centring, the
// single-instance check) to the window shown and painted once, on the
// offscreen platform with the fonts warm. Run with QT_QPA_PLATFORM=offscreen
// (set here when unset).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTest>

#include "app/frm_broadcase.h"
#include "platform/gdi/text_renderer.h"
#include "platform/ui/recording_message_boxes.h"
#include "platform/ui/single_instance.h"

namespace {

std::string BenchKey(int run) {
  return "wirelark-bench-" + std::to_string(QCoreApplication::applicationPid()) + "-" + std::to_string(run);
}

// One start: create, load, show, paint; the window and its instance lock end
// with the scope.
void StartOnce(int run) {
  wl::ui::RecordingMessageBoxes boxes;
  wl::ui::SingleInstance instance(BenchKey(run), std::string(wl::app::kApplicationTitle));
  wl::app::FrmBroadcase window(boxes, instance);
  if (!window.Form_Load()) return;
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return;
  window.repaint();
  benchmark::DoNotOptimize(window.isVisible());
}

void BM_CreateLoadAndShowWindow(benchmark::State& state) {
  int run = 0;
  StartOnce(run++);  // warm the fonts and caches outside the measurement
  for (auto _ : state) StartOnce(run++);
}
BENCHMARK(BM_CreateLoadAndShowWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CreateWindowOnly(benchmark::State& state) {
  wl::ui::RecordingMessageBoxes boxes;
  wl::ui::SingleInstance instance(BenchKey(-1), std::string(wl::app::kApplicationTitle));
  for (auto _ : state) {
    wl::app::FrmBroadcase window(boxes, instance);
    benchmark::DoNotOptimize(&window);
  }
}
BENCHMARK(BM_CreateWindowOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  wl::gdi::InstallFontSubstitutions();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
