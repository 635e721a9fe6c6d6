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

#include <fcntl.h>
#include <ifaddrs.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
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

// Interface names of the network namespace we are in.
std::set<std::string> Interfaces() {
  std::set<std::string> names;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return names;
  for (ifaddrs* a = list; a != nullptr; a = a->ifa_next) names.insert(a->ifa_name);
  freeifaddrs(list);
  return names;
}

// A namespace of our own with nothing in it but loopback, or nothing at all.
bool EnterPrivateNetwork() {
  if (unshare(CLONE_NEWNET) != 0) {
    std::perror("cold_start_bench: unshare(CLONE_NEWNET)");
    return false;
  }
  for (const std::string& name : Interfaces()) {
    if (name != "lo") {
      std::fprintf(stderr, "cold_start_bench: unexpected interface %s in the new namespace\n", name.c_str());
      return false;
    }
  }
  return true;
}

// A folder removed with its contents when the owner ends.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "wl-cold-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }
  std::string Sub(const char* name) const {
    const std::string sub = path_ + "/" + name;
    mkdir(sub.c_str(), 0700);
    return sub;
  }

 private:
  std::string path_;
};

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int outFd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
  posix_spawn_file_actions_adddup2(&actions, devNull, 0);
  posix_spawn_file_actions_adddup2(&actions, outFd >= 0 ? outFd : devNull, 1);
  posix_spawn_file_actions_adddup2(&actions, devNull, 2);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(devNull);
  return pid;
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// A private Xvfb display, ended with the owner.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    const std::vector<std::string> argv = {"/usr/bin/Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0",
                                           "1280x1024x24"};
    // -displayfd names a descriptor of the child: give it the pipe as 3.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
    posix_spawn_file_actions_adddup2(&actions, devNull, 1);
    posix_spawn_file_actions_adddup2(&actions, devNull, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    if (posix_spawn(&server_, args[0], &actions, nullptr, args.data(), environ) != 0) server_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(devNull);
    close(fds[1]);
    std::string number;
    char c;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~VirtualDisplay() { Stop(server_); }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  const std::string& Name() const { return name_; }

 private:
  pid_t server_ = -1;
  std::string name_;
};

// Watches the root window for top-level maps.
class MapWatcher {
 public:
  explicit MapWatcher(const std::string& display) : connection_(xcb_connect(display.c_str(), nullptr)) {
    if (xcb_connection_has_error(connection_)) return;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
    ok_ = true;
  }
  ~MapWatcher() { xcb_disconnect(connection_); }
  MapWatcher(const MapWatcher&) = delete;
  MapWatcher& operator=(const MapWatcher&) = delete;
  bool Ok() const { return ok_; }

  // The moment a window titled title is mapped, or nullopt at the deadline.
  std::optional<Clock::time_point> WaitForMap(const std::string& title, Clock::time_point deadline) {
    const int fd = xcb_get_file_descriptor(connection_);
    while (Clock::now() < deadline) {
      while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        const Clock::time_point seen = Clock::now();
        const bool mapped = (event->response_type & 0x7F) == XCB_MAP_NOTIFY;
        const xcb_window_t window = mapped ? reinterpret_cast<xcb_map_notify_event_t*>(event)->window : 0;
        std::free(event);
        if (mapped && Title(window) == title) return seen;
      }
      if (xcb_connection_has_error(connection_)) return std::nullopt;
      pollfd p{fd, POLLIN, 0};
      poll(&p, 1, 50);
    }
    return std::nullopt;
  }

 private:
  std::string Title(xcb_window_t window) {
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection_, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, cookie, nullptr);
    if (reply == nullptr) return {};
    std::string title(static_cast<const char*>(xcb_get_property_value(reply)),
                      static_cast<std::size_t>(xcb_get_property_value_length(reply)));
    std::free(reply);
    return title;
  }

  xcb_connection_t* connection_;
  xcb_window_t root_ = 0;
  bool ok_ = false;
};

// Resident memory of a process in KiB (VmRSS), 0 when unknown.
long ResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return 0;
}

// CPU time (user and system, all threads) a process has used so far, in ms.
double CpuMilliseconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  unsigned long long user = 0, system = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) user = std::stoull(field);
    if (i == 15) system = std::stoull(field);
  }
  return static_cast<double>(user + system) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct StartResult {
  double milliseconds = 0;
  double cpuMilliseconds = 0;  // used up to the map
  long residentKiB = 0;
};

std::optional<StartResult> StartOnce(const Program& program, const std::string& display, MapWatcher& watcher) {
  TempFolder home;
  if (home.Path().empty()) return std::nullopt;
  const std::vector<std::string> env = {
      "PATH=/usr/bin:/bin",
      "HOME=" + home.Path(),
      "USER=root",
      "LANG=C.UTF-8",
      "DISPLAY=" + display,
      "QT_QPA_PLATFORM=xcb",
      "XDG_RUNTIME_DIR=" + home.Sub("runtime"),
      "TMPDIR=" + home.Sub("tmp"),
  };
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

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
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
  if (!EnterPrivateNetwork()) return 1;
  VirtualDisplay display;
  if (display.Name().empty()) {
    std::fprintf(stderr, "cold_start_bench: Xvfb did not start\n");
    return 1;
  }
  benchmark::RegisterBenchmark("BM_ColdStartAgainstMinimalQtWindow",
                               [&display](benchmark::State& state) {
                                 ColdStartAgainstMinimalQtWindow(state, display.Name());
                               })
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
