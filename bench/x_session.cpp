/*
 * Runs a benchmarked program inside a private network namespace on its own Xvfb display and
 * observes it from outside. StartPrivateDisplay first calls EnterPrivateNetwork, which unshares
 * the network namespace and checks that only loopback is left, then starts Xvfb, which reports its
 * display number through a pipe. A MapWatcher subscribes to the root window's substructure events,
 * so it only sees windows mapped after it is built. WaitForMap records the window it matched, and
 * MappedGeometry and PointerOverMapped then query that window. The remaining helpers read a
 * process's resident memory, CPU time and on-CPU time from /proc, and take a median of samples.
 */
#include "x_session.h"

#include <fcntl.h>
#include <ifaddrs.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

// The current process environment, passed on unchanged to Xvfb.
extern char** environ;

namespace wl::bench {

namespace {

// Interface names of the network namespace we are in.
std::set<std::string> Interfaces() {
  std::set<std::string> names;
  ifaddrs* list = nullptr;
  // On failure this returns an empty set, which EnterPrivateNetwork treats as no unexpected
  // interfaces.
  if (getifaddrs(&list) != 0) return names;
  // getifaddrs yields one entry per address, so a name can appear more than once; the set keeps
  // each name once.
  for (ifaddrs* a = list; a != nullptr; a = a->ifa_next) names.insert(a->ifa_name);
  freeifaddrs(list);
  return names;
}

}  // namespace

// A namespace of our own with nothing in it but loopback, or nothing at all.
bool EnterPrivateNetwork(const char* who) {
  // Creating a network namespace needs CAP_SYS_ADMIN. On failure the reason is printed after the
  // caller's name.
  if (unshare(CLONE_NEWNET) != 0) {
    std::fprintf(stderr, "%s: unshare(CLONE_NEWNET): %s\n", who, std::strerror(errno));
    return false;
  }
  // Any interface other than lo means the process is not cut off from the host network, so the
  // call fails.
  for (const std::string& name : Interfaces()) {
    if (name != "lo") {
      std::fprintf(stderr, "%s: unexpected interface %s in the new namespace\n", who, name.c_str());
      return false;
    }
  }
  return true;
}

// A fixed, minimal environment. The runtime and temporary folders sit under the given home, and Qt
// is forced onto xcb on the given display.
std::vector<std::string> ProgramEnvironment(const TempFolder& home, const std::string& display) {
  return {
      "PATH=/usr/bin:/bin",
      "HOME=" + home.Path(),
      "USER=root",
      "LANG=C.UTF-8",
      "DISPLAY=" + display,
      "QT_QPA_PLATFORM=xcb",
      "XDG_RUNTIME_DIR=" + home.Sub("runtime"),
      "TMPDIR=" + home.Sub("tmp"),
  };
}

VirtualDisplay::VirtualDisplay() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  const std::vector<std::string> argv = {"/usr/bin/Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0",
                                         "1280x1024x24"};
  // -displayfd names a descriptor of the child: give it the pipe as 3.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  // Xvfb's stdout and stderr go to /dev/null. The O_CLOEXEC originals close at exec, but dup2
  // clears that flag on the copies at 1, 2 and 3.
  const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
  posix_spawn_file_actions_adddup2(&actions, devNull, 1);
  posix_spawn_file_actions_adddup2(&actions, devNull, 2);
  std::vector<char*> args = CStrings(argv);
  // If the spawn fails, server_ is set to -1, and the destructor passes that value to Stop.
  if (posix_spawn(&server_, args[0], &actions, nullptr, args.data(), environ) != 0) server_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(devNull);
  // The parent closes its write end so that, if Xvfb exits, read returns end of file instead of
  // waiting for the poll timeout.
  close(fds[1]);
  std::string number;
  char c;
  pollfd p{fds[0], POLLIN, 0};
  while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (!number.empty()) name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() { Stop(server_); }

std::unique_ptr<VirtualDisplay> StartPrivateDisplay(const char* who) {
  if (!EnterPrivateNetwork(who)) return nullptr;
  auto display = std::make_unique<VirtualDisplay>();
  // An empty name means the pipe, the spawn or the display number failed.
  if (!display->Name().empty()) return display;
  std::fprintf(stderr, "%s: Xvfb did not start\n", who);
  return nullptr;
}

MapWatcher::MapWatcher(const std::string& display) : connection_(xcb_connect(display.c_str(), nullptr)) {
  if (xcb_connection_has_error(connection_)) return;
  root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
  // Substructure notification on the root window delivers a MapNotify for each top-level window
  // mapped on it.
  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(connection_);
  ok_ = true;
}

MapWatcher::~MapWatcher() { xcb_disconnect(connection_); }

std::optional<Clock::time_point> MapWatcher::WaitForMap(const std::string& title, Clock::time_point deadline) {
  const int fd = xcb_get_file_descriptor(connection_);
  while (Clock::now() < deadline) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      const Clock::time_point seen = Clock::now();
      // The top bit of response_type marks events sent with SendEvent. Masking it off lets
      // synthetic map notifications match as well.
      const bool mapped = (event->response_type & 0x7F) == XCB_MAP_NOTIFY;
      // The window id is copied out before the event is freed.
      const xcb_window_t window = mapped ? reinterpret_cast<xcb_map_notify_event_t*>(event)->window : 0;
      std::free(event);
      // Only a window whose WM_NAME equals title exactly is recorded. The time returned is when
      // the event was taken from the queue.
      if (mapped && Title(window) == title) {
        mapped_ = window;
        return seen;
      }
    }
    if (xcb_connection_has_error(connection_)) return std::nullopt;
    pollfd p{fd, POLLIN, 0};
    // Waits up to 50 ms for more data, then checks the deadline again.
    poll(&p, 1, 50);
  }
  return std::nullopt;
}

std::optional<ScreenRect> MapWatcher::MappedGeometry() {
  const auto geometry = xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, mapped_), nullptr);
  if (geometry == nullptr) return std::nullopt;
  // The geometry's x and y are relative to the parent, so only the size is kept. The origin comes
  // from translating (0, 0) into root coordinates.
  const ScreenRect size{0, 0, geometry->width, geometry->height};
  std::free(geometry);
  const xcb_translate_coordinates_cookie_t cookie = xcb_translate_coordinates(connection_, mapped_, root_, 0, 0);
  const auto origin = xcb_translate_coordinates_reply(connection_, cookie, nullptr);
  if (origin == nullptr) return std::nullopt;
  const ScreenRect rect{origin->dst_x, origin->dst_y, size.width, size.height};
  std::free(origin);
  return rect;
}

bool MapWatcher::PointerOverMapped() {
  const auto pointer = xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr);
  if (pointer == nullptr) return false;
  // child is the root's direct child under the pointer, so this is true when the pointer is
  // anywhere over the mapped top-level window.
  const bool over = pointer->child == mapped_;
  std::free(pointer);
  return over;
}

std::string MapWatcher::Title(xcb_window_t window) {
  const xcb_get_property_cookie_t cookie =
      xcb_get_property(connection_, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, cookie, nullptr);
  if (reply == nullptr) return {};
  std::string title(static_cast<const char*>(xcb_get_property_value(reply)),
                    static_cast<std::size_t>(xcb_get_property_value_length(reply)));
  std::free(reply);
  return title;
}

bool MovePointer(const std::string& display, int x, int y) {
  const pid_t pid = Spawn({"/usr/bin/xdotool", "mousemove", std::to_string(x), std::to_string(y)},
                          {"PATH=/usr/bin:/bin", "DISPLAY=" + display}, -1);
  int status = 0;
  // Success requires xdotool to exit normally with status 0.
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

long ResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    // The VmRSS value is in kB; for example, "VmRSS:   51234 kB" gives 51234. A missing file or
    // line gives 0.
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return 0;
}

double CpuMilliseconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command name in parentheses may itself contain spaces or ')', so splitting starts after
  // the last ')'. Skipping ") " puts the first word at field 3.
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  unsigned long long user = 0, system = 0;
  // Fields 14 and 15 are user and system time in clock ticks; for example, 150 + 50 ticks at 100
  // per second gives 2000 ms.
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) user = std::stoull(field);
    if (i == 15) system = std::stoull(field);
  }
  return static_cast<double>(user + system) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double RunMilliseconds(pid_t pid) {
  std::error_code error;
  unsigned long long nanoseconds = 0;
  // Adds the first schedstat number, which is on-CPU time in nanoseconds, over every thread. An
  // unreadable task folder sets error instead of throwing, and gives 0.
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream schedstat(task.path() / "schedstat");
    unsigned long long onCpu = 0;
    if (schedstat >> onCpu) nanoseconds += onCpu;
  }
  return static_cast<double>(nanoseconds) / 1e6;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  // An even count averages the two middle values; for example, {1, 3, 5, 9} gives 4.
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace wl::bench
