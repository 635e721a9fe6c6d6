// What the benches that start real programs on a display share: a network
// namespace of their own, a private Xvfb display, a program's environment
// there, watching the display for windows, and reading a process's CPU time
// and memory (folders and child processes: child_process.h).
#pragma once
#include <sys/types.h>
#include <xcb/xcb.h>

#include "child_process.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wl::bench {

using Clock = std::chrono::steady_clock;

// Moves the calling process into a new network namespace and checks that it
// holds nothing but loopback; false (with a message naming who) otherwise.
bool EnterPrivateNetwork(const char* who);

// The environment of a program started on the display: a fresh home,
// runtime and temporary folder in home, the xcb platform.
std::vector<std::string> ProgramEnvironment(const TempFolder& home, const std::string& display);

// A private Xvfb display, ended with the owner.
class VirtualDisplay {
 public:
  VirtualDisplay();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  // ":N", or empty when the server did not start.
  const std::string& Name() const { return name_; }

 private:
  pid_t server_ = -1;
  std::string name_;
};

// What every such bench starts with: a network namespace of its own, and a
// display in it. nullptr, with a message naming who, when either fails.
std::unique_ptr<VirtualDisplay> StartPrivateDisplay(const char* who);

struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// A connection to the display that watches the root window for top-level maps.
class MapWatcher {
 public:
  explicit MapWatcher(const std::string& display);
  ~MapWatcher();
  MapWatcher(const MapWatcher&) = delete;
  MapWatcher& operator=(const MapWatcher&) = delete;
  bool Ok() const { return ok_; }

  // The moment a window titled title is mapped, or nullopt at the deadline.
  std::optional<Clock::time_point> WaitForMap(const std::string& title, Clock::time_point deadline);
  // Where the window last found by WaitForMap lies on the screen.
  std::optional<ScreenRect> MappedGeometry();
  // Whether the pointer is over that window now.
  bool PointerOverMapped();

 private:
  std::string Title(xcb_window_t window);

  xcb_connection_t* connection_;
  xcb_window_t root_ = 0;
  xcb_window_t mapped_ = 0;
  bool ok_ = false;
};

// Moves the display's pointer to the screen point (with xdotool); false when
// that failed.
bool MovePointer(const std::string& display, int x, int y);

// Resident memory of a process in KiB (VmRSS), 0 when unknown.
long ResidentKiB(pid_t pid);
// CPU time (user and system, all threads) a process has used so far, in ms,
// at the kernel's tick resolution.
double CpuMilliseconds(pid_t pid);
// The same from the scheduler's own accounting, to the nanosecond: the time
// all of the process's threads have run.
double RunMilliseconds(pid_t pid);

double Median(std::vector<double> values);

}  // namespace wl::bench
