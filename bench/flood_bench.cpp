// A flood of device records into the main window, inside the lan harness's
// namespaces: one simulated device answers a discovery with records at a
// fixed rate (default 5,000 a second for 60 seconds). While it runs, a 5 ms
// timer notes the event loop's pauses. Reported: the longest pause and the
// longest beyond the receive path's own 100 ms wait (none: it waits on a
// timer, not in the loop), the share of the sent records that the socket
// delivered and the share of those that were listed, how long after the
// last arrival the list was complete, and the peak memory.
//   flood_bench [--rate=N] [--seconds=N] [benchmark options]
#include <sys/resource.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/broadcast_controller.h"
#include "app/frm_broadcase.h"
#include "lan_harness.h"
#include "platform/ui/list_box.h"
#include "platform/ui/recording_message_boxes.h"
#include "platform/ui/single_instance.h"
#include "simulated_device.h"

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

long g_rate = 5000;
long g_seconds = 60;

void WindowUnderFlood(benchmark::State& state) {
  const long records = g_rate * g_seconds;
  wl::test::SimulatedDevice flood({.devices = {"050000000000/10.128.0.0/255.128.0.0"},
                                   .arguments = {"--count", std::to_string(records), "--rate",
                                                 std::to_string(g_rate)}});
  if (!flood.Started()) {
    state.SkipWithError(flood.Error().c_str());
    return;
  }
  const std::string title(wl::app::kApplicationTitle);
  wl::ui::SingleInstance instance("wl-flood-bench-" + std::to_string(::getpid()), title);
  wl::ui::RecordingMessageBoxes boxes;
  wl::app::FrmBroadcase window(boxes, instance);
  window.show();
  QCoreApplication::processEvents();

  for (auto _ : state) {
    const wl::test::UdpCounters before = wl::test::ReadUdpCounters();
    const Clock::time_point start = Clock::now();
    Clock::time_point lastTick = start;
    Clock::time_point lastArrival = lastTick;
    long long delivered = 0;
    long long dropped = 0;
    Milliseconds longest{};
    QTimer sampler;
    sampler.setTimerType(Qt::PreciseTimer);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
      const Clock::time_point now = Clock::now();
      longest = std::max<Milliseconds>(longest, now - lastTick);
      lastTick = now;
      const wl::test::UdpCounters counters = wl::test::ReadUdpCounters();
      if (counters.delivered - before.delivered != delivered) lastArrival = now;
      delivered = counters.delivered - before.delivered;
      dropped = counters.dropped - before.dropped;
    });
    sampler.start(5);
    window.Devices().GetDeviceClicked();
    const Clock::time_point deadline = start + std::chrono::seconds(g_seconds * 3 + 30);
    // Until every record has arrived or been dropped, and every arrival is listed.
    while ((delivered + dropped < records || window.listIP()->ListCount() < delivered) && Clock::now() < deadline) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      ::usleep(500);
    }
    const Clock::time_point complete = Clock::now();
    sampler.stop();
    state.SetIterationTime(std::chrono::duration<double>(complete - start).count());
    state.counters["longest_pause_ms"] = longest.count();
    state.counters["goal_pause_ms"] = 250;
    state.counters["delivered_share"] = static_cast<double>(delivered) / static_cast<double>(records);
    state.counters["listed_share"] =
        delivered > 0 ? static_cast<double>(window.listIP()->ListCount()) / static_cast<double>(delivered) : 0;
    state.counters["complete_after_last_ms"] = Milliseconds(complete - lastArrival).count();
    state.counters["records_sent"] = static_cast<double>(records);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(WindowUnderFlood)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Takes --rate=N and --seconds=N out of the arguments.
void TakeOptions(int& argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--rate=", 7) == 0) {
      g_rate = std::max(1L, std::strtol(argv[i] + 7, nullptr, 10));
    } else if (std::strncmp(argv[i], "--seconds=", 10) == 0) {
      g_seconds = std::max(1L, std::strtol(argv[i] + 10, nullptr, 10));
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
}

}  // namespace

int main(int argc, char** argv) {
  return wl::test::RunInLanNamespace(argc, argv, [](int inner_argc, char** inner_argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TakeOptions(inner_argc, inner_argv);
    QApplication application(inner_argc, inner_argv);
    benchmark::Initialize(&inner_argc, inner_argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
  });
}
