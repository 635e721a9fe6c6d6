// Cold start of the real program against a minimal Qt Widgets window: the
// time from exec to the first map of the window with the wanted title, and the
// resident memory of the idle window a second later.
//
// Everything runs in a network namespace of its own (made at start-up; the
// bench refuses to run when it cannot make one) on a private Xvfb display.
// Each start gets fresh home, runtime and temporary folders. The two
// programs take turns: one start of each to warm the page cache, then ten
// measured starts of each (WL_COLD_RUNS overrides the ten; WL_COLD_PROGRAM
// another build of the program).
//   cold_start_bench [--benchmark_...]   (needs root for the namespace)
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
constexpr auto kIdleSettle = std::chrono::milliseconds(1000);

struct Program {
  std::string path;
  std::string title;
};

// WL_COLD_PROGRAM names another build of the program to time, for a before
// and after comparison.
Program Wirelark() {
  const char* other = std::getenv("WL_COLD_PROGRAM");
  return {other != nullptr && *other != '\0' ? other : WIRELARK_PROGRAM, "Wirelark"};
}
Program MinimalWindow() { return {MINIMAL_QT_WINDOW_PROGRAM, "Minimal Qt window"}; }

struct StartResult {
  double milliseconds = 0;
  double cpuMilliseconds = 0;  // used up to the map
  long residentKiB = 0;
};

std::optional<StartResult> StartOnce(const Program& program, const std::string& display, MapWatcher& watcher) {
  TempFolder home;
  if (home.Path().empty()) return std::nullopt;
  const std::vector<std::string> env = ProgramEnvironment(home, display);
  const Clock::time_point started = Clock::now();
  const pid_t pid = Spawn({program.path}, env, -1);
  if (pid <= 0) return std::nullopt;
  const std::optional<Clock::time_point> mapped = watcher.WaitForMap(program.title, started + kMapTimeout);
  std::optional<StartResult> result;
  if (mapped) {
    const double cpu = CpuMilliseconds(pid);
    std::this_thread::sleep_for(kIdleSettle);
    result = StartResult{std::chrono::duration<double, std::milli>(*mapped - started).count(), cpu, ResidentKiB(pid)};
  }
  Stop(pid);
  return result;
}

int Runs() {
  const char* text = std::getenv("WL_COLD_RUNS");
  const int runs = text ? std::atoi(text) : 10;
  return std::clamp(runs, 1, 1000);
}

void ColdStartAgainstMinimalQtWindow(benchmark::State& state, const std::string& display) {
  MapWatcher watcher(display);
  if (!watcher.Ok()) {
    state.SkipWithError("cannot connect to the virtual display");
    return;
  }
  const Program wirelark = Wirelark();
  const Program minimal = MinimalWindow();
  for (auto _ : state) {
    // One unmeasured start of each: both then find their libraries in the page cache.
    if (!StartOnce(minimal, display, watcher) || !StartOnce(wirelark, display, watcher)) {
      state.SkipWithError("a program did not map its window");
      return;
    }
    std::vector<double> ours, theirs, oursCpu, theirsCpu, oursKiB, theirsKiB;
    for (int run = 0; run < Runs(); ++run) {
      const auto peer = StartOnce(minimal, display, watcher);
      const auto own = StartOnce(wirelark, display, watcher);
      if (!peer || !own) {
        state.SkipWithError("a program did not map its window");
        return;
      }
      theirs.push_back(peer->milliseconds);
      ours.push_back(own->milliseconds);
      theirsCpu.push_back(peer->cpuMilliseconds);
      oursCpu.push_back(own->cpuMilliseconds);
      theirsKiB.push_back(static_cast<double>(peer->residentKiB));
      oursKiB.push_back(static_cast<double>(own->residentKiB));
    }
    const double oursMs = Median(ours);
    const double theirsMs = Median(theirs);
    state.SetIterationTime(oursMs / 1000);
    state.counters["wirelark_ms"] = oursMs;
    state.counters["minimal_ms"] = theirsMs;
    state.counters["start_ratio"] = oursMs / theirsMs;
    state.counters["wirelark_min_ms"] = *std::min_element(ours.begin(), ours.end());
    state.counters["minimal_min_ms"] = *std::min_element(theirs.begin(), theirs.end());
    // CPU time to the map: less at the mercy of a busy machine than the wall clock.
    state.counters["wirelark_cpu_ms"] = Median(oursCpu);
    state.counters["minimal_cpu_ms"] = Median(theirsCpu);
    state.counters["cpu_ratio"] = Median(oursCpu) / Median(theirsCpu);
    state.counters["wirelark_MiB"] = Median(oursKiB) / 1024;
    state.counters["minimal_MiB"] = Median(theirsKiB) / 1024;
    state.counters["memory_ratio"] = Median(oursKiB) / Median(theirsKiB);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const std::unique_ptr<VirtualDisplay> display = StartPrivateDisplay("cold_start_bench");
  if (display == nullptr) return 1;
  benchmark::RegisterBenchmark("BM_ColdStartAgainstMinimalQtWindow",
                               [&display](benchmark::State& state) {
                                 ColdStartAgainstMinimalQtWindow(state, display->Name());
                               })
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
