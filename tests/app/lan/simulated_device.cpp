/*
 * Starts a device_sim program in a network namespace of its own, linked to the harness bridge, and
 * reads back what it logged. The constructor runs SetUp, which creates the namespace and a veth
 * pair whose host end wlt-p<n> joins the bridge and whose other end wlt-dev0 gets the addresses.
 * SetUp then spawns the program and waits first for its ready file and then for the port and the
 * bridge to be running. Each step ends with return Fail(...), which keeps the message for Error.
 * The destructor stops the program, deletes the namespace if it was made and removes both files,
 * while Received parses the log anew on every call so that WaitFor can poll it.
 */
#include "simulated_device.h"

#include <net/if.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <thread>

#include "lan_harness.h"

#ifndef WL_DEVICE_SIM_PATH
#error "WL_DEVICE_SIM_PATH must name the device_sim program"
#endif

namespace wl::test {
namespace {

using Clock = std::chrono::steady_clock;

// A function-local counter that starts at 1 and grows by one on every call, so devices of the same
// process get distinct namespaces, ports, default addresses and MACs.
int NextDeviceIndex() {
  static int next = 0;
  return ++next;
}

// When WL_LAN_CHILD_OF is set, device namespaces carry that pid, the same one the host namespace
// is named after. Otherwise this process's own pid is used.
std::string OuterPid() {
  const char* pid = std::getenv("WL_LAN_CHILD_OF");
  return pid != nullptr ? pid : std::to_string(getpid());
}

bool Ip(const std::vector<std::string>& arguments) { return RunIp(arguments); }

// SIOCGIFFLAGS on any AF_INET datagram socket reads the flags of an interface in the current
// namespace. Copying at most IFNAMSIZ - 1 characters leaves the zeroed last byte as the
// terminator. Any failure, including an unknown interface, counts as not running.
bool InterfaceRunning(const std::string& name) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  ifreq request{};
  std::strncpy(request.ifr_name, name.c_str(), IFNAMSIZ - 1);
  const bool running = ioctl(fd, SIOCGIFFLAGS, &request) == 0 && (request.ifr_flags & IFF_RUNNING) != 0;
  close(fd);
  return running;
}

// Sleeps 5 ms between checks without running Qt events. The condition is tested before the
// deadline, so a condition that already holds wins even after the timeout.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!condition()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Parses each whitespace-separated token as hex, so "51 4b" gives {0x51, 0x4B}.
std::vector<std::uint8_t> ParseHex(const std::string& text) {
  std::vector<std::uint8_t> bytes;
  std::istringstream in(text);
  std::string part;
  while (in >> part) bytes.push_back(static_cast<std::uint8_t>(std::stoul(part, nullptr, 16)));
  return bytes;
}

// Returns the text after "key=" up to the next space, or to the end of the line when no space
// follows; a missing key gives "". data always runs to the end of the line, because its hex bytes
// are separated by spaces.
std::string Field(const std::string& line, const std::string& key) {
  const auto start = line.find(key + "=");
  if (start == std::string::npos) return {};
  const auto value = start + key.size() + 1;
  if (key == "data") return line.substr(value);
  return line.substr(value, line.find(' ', value) - value);
}

LoggedDatagram ParseLine(const std::string& line) {
  LoggedDatagram entry;
  if (line.starts_with("tcp-accept ")) {
    entry.kind = LoggedDatagram::Kind::TcpAccept;
  } else if (line.starts_with("tcp ")) {
    entry.kind = LoggedDatagram::Kind::Tcp;
  }
  const std::string from = Field(line, "from");
  const auto colon = from.rfind(':');
  entry.from_address = from.substr(0, colon);
  if (colon != std::string::npos) entry.from_port = std::stoi(from.substr(colon + 1));
  entry.to_address = Field(line, "to");
  if (const std::string at = Field(line, "at"); !at.empty()) entry.at_us = std::stoll(at);
  entry.data = ParseHex(Field(line, "data"));
  return entry;
}

}  // namespace

// Each round processes events for at most 5 ms and then sleeps 1 ms. Without a QCoreApplication it
// only sleeps. The last round can overrun the duration.
void RunEventsFor(std::chrono::milliseconds duration) {
  const auto deadline = Clock::now() + duration;
  while (Clock::now() < deadline) {
    if (QCoreApplication::instance() != nullptr) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

bool RunEventsUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!condition()) {
    if (Clock::now() > deadline) return false;
    RunEventsFor(std::chrono::milliseconds(2));
  }
  return true;
}

SimulatedDevice::SimulatedDevice() : SimulatedDevice(Options{}) {}

// index_ is taken before SetUp, so a device that fails still uses up its number.
SimulatedDevice::SimulatedDevice(Options options) : index_(NextDeviceIndex()) {
  started_ = SetUp(std::move(options));
  if (!started_) {
    std::fprintf(stderr, "simulated device: %s\n", error_.c_str());
  }
}

bool SimulatedDevice::Fail(std::string message) {
  error_ = std::move(message);
  return false;
}

bool SimulatedDevice::SetUp(Options options) {
  if (!InIsolatedNetwork()) {
    return Fail("not inside the lan harness's own network namespace");
  }
  const std::string host = HostNamespace();
  const std::string port = "wlt-p" + std::to_string(index_);
  namespace_ = "wl-lan-" + OuterPid() + "-" + std::to_string(index_);
  // For the first device this gives namespace wl-lan-<pid>-1, port wlt-p1 and address 10.77.0.11.
  address_ = options.address.empty() ? "10.77.0." + std::to_string(10 + index_) : options.address;
  if (!Ip({"netns", "add", namespace_})) return Fail("cannot create namespace " + namespace_);
  // Set as soon as the namespace exists, so the destructor deletes it even when a later step
  // fails.
  namespace_made_ = true;
  // The veth is created in the host namespace with its peer placed in the device namespace. The
  // host end joins the bridge before it is brought up. && stops at the first step that fails.
  const bool linked =
      Ip({"-n", namespace_, "link", "set", "lo", "up"}) &&
      Ip({"-n", host, "link", "add", port, "type", "veth", "peer", "name", "wlt-dev0", "netns", namespace_}) &&
      Ip({"-n", host, "link", "set", port, "master", kBridge}) && Ip({"-n", host, "link", "set", port, "up"}) &&
      Ip({"-n", namespace_, "addr", "add", address_ + "/" + std::to_string(kLanPrefix), "dev", "wlt-dev0"});
  if (!linked) return Fail("cannot link namespace " + namespace_);
  for (const auto& extra : options.extra_addresses) {
    if (!Ip({"-n", namespace_, "addr", "add", extra, "dev", "wlt-dev0"})) return Fail("cannot add address " + extra);
  }
  if (!Ip({"-n", namespace_, "link", "set", "wlt-dev0", "up"})) return Fail("cannot bring up wlt-dev0");

  // 16 bytes hold the 12 digits and the terminator. Masking the index to its low byte keeps the
  // last field at two digits: index 1 gives 001A2B000001 and index 256 gives 001A2B000000.
  char mac[16];
  std::snprintf(mac, sizeof mac, "001A2B0000%02X", index_ & 0xFF);
  default_mac_ = mac;
  if (options.devices.empty()) {
    options.devices.push_back(default_mac_ + "/" + address_ + "/" + kLanNetmask);
  }
  log_path_ = WorkDirectory() + "/" + namespace_ + ".log";
  ready_path_ = WorkDirectory() + "/" + namespace_ + ".ready";
  // device_sim receives the log and ready paths, then one --device per entry, then the extra
  // options last.
  std::vector<std::string> argv{WL_DEVICE_SIM_PATH, "--log", log_path_, "--ready", ready_path_};
  for (const auto& device : options.devices) {
    argv.push_back("--device");
    argv.push_back(device);
  }
  argv.insert(argv.end(), options.arguments.begin(), options.arguments.end());
  program_ = SpawnInNamespace(namespace_, argv);
  if (program_ < 0) return Fail("cannot start device_sim");
  if (!WaitUntil([&] { return std::filesystem::exists(ready_path_); }, std::chrono::seconds(10))) {
    return Fail("device_sim did not get ready");
  }
  // The port reaches RUNNING only once its peer wlt-dev0 is up inside the device namespace.
  if (!WaitUntil([&] { return InterfaceRunning(port) && InterfaceRunning(kBridge); }, std::chrono::seconds(10))) {
    return Fail("the link to " + namespace_ + " does not come up");
  }
  return true;
}

// program_ stays -1 when the spawn never happened or failed. Otherwise the program gets SIGTERM,
// is polled for 3 s, and then gets SIGKILL and a blocking waitpid, so no zombie is left. Errors
// from removing the files are ignored.
SimulatedDevice::~SimulatedDevice() {
  if (program_ > 0) {
    kill(program_, SIGTERM);
    int status = 0;
    const bool ended = WaitUntil([&] { return waitpid(program_, &status, WNOHANG) == program_; },
                                 std::chrono::seconds(3));
    if (!ended) {
      kill(program_, SIGKILL);
      waitpid(program_, &status, 0);
    }
  }
  if (namespace_made_) {
    Ip({"netns", "delete", namespace_});
  }
  std::error_code error;
  std::filesystem::remove(log_path_, error);
  std::filesystem::remove(ready_path_, error);
}

// A missing or empty log gives an empty vector, and blank lines are skipped.
std::vector<LoggedDatagram> SimulatedDevice::Received() const {
  std::vector<LoggedDatagram> entries;
  std::ifstream in(log_path_);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty()) entries.push_back(ParseLine(line));
  }
  return entries;
}

std::vector<LoggedDatagram> SimulatedDevice::ReceivedUdp() const {
  std::vector<LoggedDatagram> udp;
  for (auto& entry : Received()) {
    if (entry.kind == LoggedDatagram::Kind::Udp) udp.push_back(std::move(entry));
  }
  return udp;
}

// Counts the entries of that kind again each round. The count is checked before the deadline, so
// count 0 returns true at once.
bool SimulatedDevice::WaitFor(LoggedDatagram::Kind kind, std::size_t count, std::chrono::milliseconds timeout) const {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    std::size_t found = 0;
    for (const auto& entry : Received()) found += entry.kind == kind ? 1 : 0;
    if (found >= count) return true;
    if (Clock::now() > deadline) return false;
    RunEventsFor(std::chrono::milliseconds(5));
  }
}

bool SimulatedDevice::WaitForUdp(std::size_t count, std::chrono::milliseconds timeout) const {
  return WaitFor(LoggedDatagram::Kind::Udp, count, timeout);
}

// Opening the file with trunc empties the log, so later calls to Received see only lines written
// afterwards.
void SimulatedDevice::ClearLog() const {
  std::ofstream truncate(log_path_, std::ios::trunc);
}

}  // namespace wl::test
