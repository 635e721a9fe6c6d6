#pragma once
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace wl::test {

// One line of a simulated device's log.
struct LoggedDatagram {
  enum class Kind { Udp, TcpAccept, Tcp };
  Kind kind = Kind::Udp;
  std::string from_address;
  int from_port = 0;
  std::string to_address;  // UDP: the address the datagram was sent to
  std::vector<std::uint8_t> data;
  // When it was received (UDP: the kernel's time stamp), microseconds of the
  // real-time clock.
  long long at_us = 0;
};

// A simulated device (device_sim) in a network namespace of its own, joined
// to the host namespace's bridge by a veth pair; only inside the lan
// harness's inner run (see lan_harness.h). The namespace, the link and the
// program go away with the object.
class SimulatedDevice {
 public:
  struct Options {
    // "MAC/IP/MASK" per simulated device; empty: one device 00:1A:2B:00:00:<n>
    // with the namespace's own address and mask 255.255.255.0.
    std::vector<std::string> devices{};
    // More device_sim options, e.g. {"--record-size", "15"}.
    std::vector<std::string> arguments{};
    // The interface's address; empty: 10.77.0.<10 + n>.
    std::string address{};
    // More "A.B.C.D/prefix" addresses on the interface.
    std::vector<std::string> extra_addresses{};
  };

  SimulatedDevice();
  explicit SimulatedDevice(Options options);
  ~SimulatedDevice();
  SimulatedDevice(const SimulatedDevice&) = delete;
  SimulatedDevice& operator=(const SimulatedDevice&) = delete;

  // False when the namespace or the program could not be set up; Error() tells why.
  bool Started() const { return started_; }
  const std::string& Error() const { return error_; }
  const std::string& Address() const { return address_; }
  const std::string& Namespace() const { return namespace_; }
  // MAC of the default device as 12 hex digits, e.g. "001A2B000001".
  const std::string& DefaultMac() const { return default_mac_; }

  std::vector<LoggedDatagram> Received() const;
  std::vector<LoggedDatagram> ReceivedUdp() const;
  // Waits (running the Qt events of the thread, if any) until the log holds
  // at least count UDP datagrams; false on timeout.
  bool WaitForUdp(std::size_t count, std::chrono::milliseconds timeout) const;
  bool WaitFor(LoggedDatagram::Kind kind, std::size_t count, std::chrono::milliseconds timeout) const;
  void ClearLog() const;

 private:
  bool SetUp(Options options);
  bool Fail(std::string message);

  int index_ = 0;
  bool started_ = false;
  bool namespace_made_ = false;
  std::string error_;
  std::string namespace_;
  std::string address_;
  std::string default_mac_;
  std::string log_path_;
  std::string ready_path_;
  pid_t program_ = -1;
};

// Runs the thread's Qt events (if an application exists) for about the time given.
void RunEventsFor(std::chrono::milliseconds duration);
// Runs the thread's Qt events until the condition holds; false on timeout.
bool RunEventsUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

}  // namespace wl::test
