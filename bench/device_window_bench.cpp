// One discovery through the main window, answered by 1,000 simulated devices
// inside the lan harness's namespaces: the time from the click on "Get
// Device" (which sends "QK GET DEVICE") until the last device line is in the
// list, each record read after its 100 ms wait; with the peak memory.
#include <sys/resource.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <memory>
#include <string>

#include "app/broadcast_controller.h"
#include "app/frm_broadcase.h"
#include "platform/ui/list_box.h"
#include "lan_harness.h"
#include "platform/ui/recording_message_boxes.h"
#include "platform/ui/single_instance.h"
#include "simulated_device.h"

namespace {

using Clock = std::chrono::steady_clock;

void WindowListsManyDevices(benchmark::State& state) {
  // One simulated device answers with this many device records (1,000 as registered).
  const auto devices = static_cast<int>(state.range(0));
  wl::test::SimulatedDevice crowd(
      {.devices = {"020000000000/10.1.0.0/255.255.0.0"}, .arguments = {"--count", std::to_string(devices)}});
  // If the simulated device cannot start, the bench is skipped with that device's own error text.
  if (!crowd.Started()) {
    state.SkipWithError(crowd.Error().c_str());
    return;
  }
  const std::string title(wl::app::kApplicationTitle);
  // The instance name includes the process id, so two benches running at once do not clash.
  wl::ui::SingleInstance instance("wl-device-window-bench-" + std::to_string(::getpid()), title);
  wl::ui::RecordingMessageBoxes boxes;
  wl::app::FrmBroadcase window(boxes, instance);
  window.show();
  double slowest_ms = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    window.Devices().GetDeviceClicked();
    const auto deadline = start + std::chrono::seconds(20);
    // Handles events in slices of up to 1 ms until the list holds every device or 20 seconds have
    // passed since the click.
    while (window.listIP()->ListCount() < devices && Clock::now() < deadline) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    const std::chrono::duration<double> elapsed = Clock::now() - start;
    // Manual time is the wall clock from the click until the list is complete.
    state.SetIterationTime(elapsed.count());
    slowest_ms = std::max(slowest_ms, elapsed.count() * 1000);
    // Reached only after the deadline; that iteration's time then stands for a timeout rather than
    // a full list.
    if (window.listIP()->ListCount() < devices) {
      state.SkipWithError("not every device was listed");
      break;
    }
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["devices_listed"] = window.listIP()->ListCount();
  state.counters["slowest_ms"] = slowest_ms;
  // The goal is 100 ms plus 1 ms per device, for example 1,100 ms for 1,000 devices.
  state.counters["goal_ms"] = 100.0 + devices;
  // On Linux, ru_maxrss is in KiB, so dividing by 1024 gives MiB for the whole process.
  state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(WindowListsManyDevices)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Qt and the benchmark are set up inside the callback, so they run inside the harness's
  // namespaces.
  return wl::test::RunInLanNamespace(argc, argv, [](int inner_argc, char** inner_argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(inner_argc, inner_argv);
    benchmark::Initialize(&inner_argc, inner_argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
  });
}
