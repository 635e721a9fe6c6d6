// CPU time of the real program's window left alone, against a minimal Qt
// Widgets window (bench/minimal_qt_window): once with the pointer resting
// outside the window, once with it resting over the "Get Device" button
// (the minimal window's pointer rests at the same place in its window).
// A third window, the minimal one with a 50 ms timer that only starts itself
// again, shows the least that a window with a 50 ms poll costs.
//
// Everything runs in a network namespace of its own (made at start-up; the
// bench refuses to run when it cannot make one) on a private Xvfb display;
// each start gets fresh home, runtime and temporary folders. The programs
// take turns, one window at a time: start, map, pointer placed with xdotool,
// a second to settle, then the CPU time of all the process's threads (the
// scheduler's own count) over the measured span. WL_IDLE_ROUNDS rounds (5)
// of WL_IDLE_SECONDS each (3); WL_IDLE_PROGRAM names another build of the
// program, for a before and after comparison.
//   idle_cpu_bench [--benchmark_...]   (needs root for the namespace)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "x_session.h"

namespace {

using namespace wl::bench;

constexpr auto kMapTimeout = std::chrono::seconds(20);
constexpr auto kSettle = std::chrono::milliseconds(1000);
// The "Get Device" button's centre in the window: 120, 600 twips, 3015 x 375.
constexpr int kButtonCentreX = 8 + 201 / 2;
constexpr int kButtonCentreY = 40 + 25 / 2;

struct Program {
  std::vector<std::string> argv;
  std::string title;
};

Program Wirelark() {
  const char* other = std::getenv("WL_IDLE_PROGRAM");
  return {{other != nullptr && *other != '\0' ? other : WIRELARK_PROGRAM}, "Wirelark"};
}
Program MinimalWindow() { return {{MINIMAL_QT_WINDOW_PROGRAM}, "Minimal Qt window"}; }
Program MinimalWindowWithPoll() { return {{MINIMAL_QT_WINDOW_PROGRAM, "--poll-ms", "50"}, "Minimal Qt window"}; }

enum class Pointer { Outside, OverButton };

int Setting(const char* name, int fallback, int most) {
  const char* text = std::getenv(name);
  return std::clamp(text != nullptr ? std::atoi(text) : fallback, 1, most);
}

// Milliseconds of CPU per second of the window left alone, or nullopt when
// the window did not map or the pointer could not be placed.
std::optional<double> IdleOnce(const Program& program, Pointer pointer, const std::string& display,
                               MapWatcher& watcher) {
  TempFolder home;
  if (home.Path().empty()) return std::nullopt;
  const Clock::time_point started = Clock::now();
  const pid_t pid = Spawn(program.argv, ProgramEnvironment(home, display), -1);
  if (pid <= 0) return std::nullopt;
  std::optional<double> result;
  const std::optional<ScreenRect> window =
      watcher.WaitForMap(program.title, started + kMapTimeout) ? watcher.MappedGeometry() : std::nullopt;
  if (window) {
    // Outside: the screen's bottom right corner, away from the centred window.
    const bool over = pointer == Pointer::OverButton;
    const int x = over ? window->x + kButtonCentreX : 1270;
    const int y = over ? window->y + kButtonCentreY : 1010;
    if (MovePointer(display, x, y)) {
      std::this_thread::sleep_for(kSettle);
      const std::chrono::seconds span(Setting("WL_IDLE_SECONDS", 3, 600));
      const double before = RunMilliseconds(pid);
      std::this_thread::sleep_for(span);
      const double after = RunMilliseconds(pid);
      if (watcher.PointerOverMapped() == over) result = (after - before) / static_cast<double>(span.count());
    }
  }
  Stop(pid);
  return result;
}

void IdleAgainstMinimalQtWindow(benchmark::State& state, Pointer pointer, const std::string& display,
                                MapWatcher& watcher) {
  const std::vector<Program> programs = {MinimalWindow(), Wirelark(), MinimalWindowWithPoll()};
  for (auto _ : state) {
    std::vector<std::vector<double>> perSecond(programs.size());
    for (int round = 0; round < Setting("WL_IDLE_ROUNDS", 5, 1000); ++round) {
      for (std::size_t i = 0; i < programs.size(); ++i) {
        const std::optional<double> ms = IdleOnce(programs[i], pointer, display, watcher);
        if (!ms) {
          state.SkipWithError("a window did not map, or the pointer is not where it was put");
          return;
        }
        perSecond[i].push_back(*ms);
      }
    }
    const double minimal = Median(perSecond[0]);
    const double ours = Median(perSecond[1]);
    const double withPoll = Median(perSecond[2]);
    state.SetIterationTime(ours / 1000);
    state.counters["wirelark_ms_per_s"] = ours;
    state.counters["minimal_ms_per_s"] = minimal;
    state.counters["minimal_50ms_poll_ms_per_s"] = withPoll;
    // A window that never wakes costs next to nothing: the ratio is then
    // against a thousandth of a millisecond a second.
    state.counters["ratio_to_minimal"] = ours / std::max(minimal, 0.001);
    state.counters["ratio_to_minimal_50ms_poll"] = ours / std::max(withPoll, 0.001);
    state.counters["wirelark_max_ms_per_s"] = *std::max_element(perSecond[1].begin(), perSecond[1].end());
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const std::unique_ptr<VirtualDisplay> display = StartPrivateDisplay("idle_cpu_bench");
  if (display == nullptr) return 1;
  // One connection for the whole run: the server resets when its last client goes.
  MapWatcher watcher(display->Name());
  if (!watcher.Ok()) {
    std::fprintf(stderr, "idle_cpu_bench: cannot connect to the virtual display\n");
    return 1;
  }
  for (const auto& [name, pointer] : {std::pair{"BM_IdleAgainstMinimalQtWindow/pointer_outside", Pointer::Outside},
                                      std::pair{"BM_IdleAgainstMinimalQtWindow/pointer_over_button",
                                                Pointer::OverButton}}) {
    benchmark::RegisterBenchmark(name,
                                 [&display, &watcher, pointer](benchmark::State& state) {
                                   IdleAgainstMinimalQtWindow(state, pointer, display->Name(), watcher);
                                 })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
