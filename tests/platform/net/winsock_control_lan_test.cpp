// The socket control against simulated devices, inside the lan harness's
// network namespaces (never on the machine's network).
#include "platform/net/winsock_control.h"

#include <linux/sockios.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "lan_harness.h"
#include "platform/net/unique_fd.h"
#include "platform/system/events.h"
#include "simulated_device.h"

namespace wl::net {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using test::LoggedDatagram;
using test::RunEventsFor;
using test::SimulatedDevice;

// The request a discovery broadcast carries. The simulated devices answer it, and the tests send
// it again to check that a reopened control receives.
const Bytes kDiscovery{'Q', 'K', ' ', 'G', 'E', 'T', ' ', 'D', 'E', 'V', 'I', 'C', 'E'};

// Builds the 16-byte reply the tests expect: six MAC bytes read from twelve hex digits, two zero
// bytes, then four address bytes and four mask bytes. For example, "020000000001" gives the MAC
// bytes 02 00 00 00 00 01.
Bytes Record(const std::string& mac12, std::array<std::uint8_t, 4> ip, std::array<std::uint8_t, 4> mask) {
  Bytes record;
  for (std::size_t i = 0; i < 12; i += 2) record.push_back(static_cast<std::uint8_t>(std::stoul(mac12.substr(i, 2), nullptr, 16)));
  record.insert(record.end(), {0, 0});
  record.insert(record.end(), ip.begin(), ip.end());
  record.insert(record.end(), mask.begin(), mask.end());
  return record;
}

// Runs the event loop in 2 ms slices until the condition holds, because the control's events
// arrive only through that loop. It returns false once the deadline passes with the condition
// still false.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    RunEventsFor(2ms);
  }
  return true;
}

// A control set up as the window sets it for a command.
void SetForCommand(WinsockControl& socket, const std::string& remote_host) {
  // The control refuses these properties while open, as the last test shows, so it is closed
  // first; otherwise a reused control would keep its old settings.
  if (socket.State() != SocketState::Closed) socket.Close();
  socket.SetRemoteHost(remote_host);
  socket.SetProtocol(SocketProtocol::Udp);
  socket.SetRemotePort(1250);
  socket.SetLocalPort(1260);
}

class WinsockLan : public testing::Test {
 protected:
  // Each test stops unless it runs inside the harness's isolated network, so no datagram reaches a
  // real network.
  void SetUp() override { ASSERT_TRUE(test::InIsolatedNetwork()) << "network tests run only in the harness"; }

  void Watch(WinsockControl& socket) {
    // Records each DataArrival byte count and each error number in order, so tests can check how
    // many were raised and which came first.
    socket.SetDataArrivalHandler([this](std::int32_t bytes) { arrivals_.push_back(bytes); });
    socket.SetErrorHandler([this](std::int32_t number, const std::string&) { errors_.push_back(number); });
  }

  std::vector<std::int32_t> arrivals_;
  std::vector<std::int32_t> errors_;
};

TEST_F(WinsockLan, HarnessNamespaceIsNotTheStartingOne) {
  EXPECT_FALSE(test::HostNamespace().empty());
}

TEST_F(WinsockLan, BroadcastDiscoveryGetsTheDeviceRecord) {
  SimulatedDevice device;
  ASSERT_TRUE(device.Started()) << device.Error();
  WinsockControl socket;
  Watch(socket);
  SetForCommand(socket, "255.255.255.255");

  ASSERT_TRUE(socket.SendData(kDiscovery));
  // Sending on a closed UDP control opens it, bound to the local port.
  EXPECT_EQ(socket.State(), SocketState::Open);
  ASSERT_TRUE(WaitUntil([&] { return arrivals_.size() == 1; }, 5s));

  Bytes reply;
  ASSERT_TRUE(socket.GetData(reply));
  const auto address = ParseDottedDecimal(device.Address());
  ASSERT_TRUE(address);
  EXPECT_EQ(reply, Record(device.DefaultMac(), address->octets, {255, 255, 255, 0}));
  // One arrival for the one datagram, carrying its 16-byte length.
  EXPECT_EQ(arrivals_, std::vector<std::int32_t>{16});
  // After GetData, RemoteHostIP names the sender of the datagram just read, not the broadcast
  // address.
  EXPECT_EQ(socket.RemoteHostIP(), device.Address());

  const auto received = device.ReceivedUdp();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].data, kDiscovery);
  EXPECT_EQ(received[0].to_address, "255.255.255.255");
  EXPECT_EQ(received[0].from_address, test::kHostAddress);
  // The device saw the request come from local port 1260, the port SetForCommand chose.
  EXPECT_EQ(received[0].from_port, 1260);
  EXPECT_TRUE(errors_.empty()) << "first error " << (errors_.empty() ? 0 : errors_.front());
}

TEST_F(WinsockLan, BroadcastReachesEveryDevice) {
  SimulatedDevice first;
  SimulatedDevice second;
  ASSERT_TRUE(first.Started() && second.Started());
  WinsockControl socket;
  Watch(socket);
  SetForCommand(socket, "255.255.255.255");
  ASSERT_TRUE(socket.SendData(kDiscovery));
  ASSERT_TRUE(WaitUntil([&] { return arrivals_.size() == 2; }, 5s));
  std::vector<std::string> senders;
  // GetData returns false once the queue is empty, which ends the loop. Sorting removes any
  // dependence on which reply came first.
  for (Bytes reply; socket.GetData(reply);) senders.push_back(socket.RemoteHostIP());
  std::sort(senders.begin(), senders.end());
  EXPECT_EQ(senders, (std::vector<std::string>{first.Address(), second.Address()}));
}

TEST_F(WinsockLan, UnicastToLeadingZeroAddressReachesTheDevice) {
  SimulatedDevice device;
  ASSERT_TRUE(device.Started()) << device.Error();
  const auto address = ParseDottedDecimal(device.Address());
  ASSERT_TRUE(address);
  // 16 bytes hold the 15 characters of a fully padded address plus the terminator.
  char padded[16];
  std::snprintf(padded, sizeof padded, "%03u.%03u.%03u.%03u", address->octets[0], address->octets[1],
                address->octets[2], address->octets[3]);
  WinsockControl socket;
  SetForCommand(socket, padded);
  const Bytes jtag{'Q', 'K', ' ', 'J', 'T', 'A', 'G'};
  ASSERT_TRUE(socket.SendData(jtag));
  ASSERT_TRUE(device.WaitForUdp(1, 5s));
  // The leading zeros were read as decimal, so the datagram went to the device's plain address.
  EXPECT_EQ(device.ReceivedUdp()[0].to_address, device.Address());
  EXPECT_EQ(device.ReceivedUdp()[0].data, jtag);
}

// A burst arriving while a handler waits is read from the kernel during the
// wait; afterwards every datagram raises its own DataArrival and GetData
// hands them out oldest first.
TEST_F(WinsockLan, BurstIsQueuedDuringAWaitAndRaisesOneArrivalPerDatagram) {
  constexpr int kDevices = 500;
  // One device definition with --count 500 answers the discovery with 500 replies, one per
  // simulated device.
  SimulatedDevice device({.devices = {"020000000000/10.1.0.0/255.255.0.0"},
                          .arguments = {"--count", std::to_string(kDevices)}});
  ASSERT_TRUE(device.Started()) << device.Error();
  WinsockControl socket;
  std::size_t queued_during_first_wait = 0;
  socket.SetDataArrivalHandler([&](std::int32_t bytes) {
    arrivals_.push_back(bytes);
    // Only the first handler call waits. The control must keep reading from the kernel during that
    // nested loop, so all 500 replies are queued before the handler returns.
    if (arrivals_.size() == 1) {
      WaitUntil([&] { return socket.QueuedDatagrams() == kDevices; }, 5s);
      queued_during_first_wait = socket.QueuedDatagrams();
    }
  });
  SetForCommand(socket, "255.255.255.255");
  ASSERT_TRUE(socket.SendData(kDiscovery));
  // Each datagram read during the wait still gets its own DataArrival afterwards.
  ASSERT_TRUE(WaitUntil([&] { return arrivals_.size() == kDevices; }, 10s)) << arrivals_.size();
  EXPECT_EQ(queued_during_first_wait, static_cast<std::size_t>(kDevices));
  RunEventsFor(50ms);
  // More loop time must raise no further events beyond the 500.
  EXPECT_EQ(arrivals_.size(), static_cast<std::size_t>(kDevices));  // no extra events

  for (int k = 0; k < kDevices; ++k) {
    Bytes reply;
    ASSERT_TRUE(socket.GetData(reply)) << k;
    ASSERT_EQ(reply.size(), 16u);
    // Byte 5 is the MAC's last byte, and bytes 10 and 11 are the last two address bytes. For k =
    // 300 they are 44, and 1 and 44, which proves the replies come out oldest first.
    EXPECT_EQ(reply[5], k & 0xFF) << k;  // MAC counts up with the device number
    EXPECT_EQ((reply[10] << 8) | reply[11], k) << k;
  }
  Bytes none{1, 2, 3};
  // A failing GetData also empties the buffer it was given.
  EXPECT_FALSE(socket.GetData(none));
  EXPECT_TRUE(none.empty());
}

TEST_F(WinsockLan, CloseDiscardsUnreadDatagramsAndTheirEvents) {
  SimulatedDevice device({.arguments = {"--duplicate", "3"}});
  ASSERT_TRUE(device.Started()) << device.Error();
  WinsockControl socket;
  Watch(socket);
  SetForCommand(socket, "255.255.255.255");
  ASSERT_TRUE(socket.SendData(kDiscovery));
  // The three datagrams come from one request, so they are queued before anything reads them.
  ASSERT_TRUE(WaitUntil([&] { return socket.QueuedDatagrams() == 3; }, 5s));
  // Counting the arrivals raised so far lets the check after Close see only events raised later.
  const std::size_t raised_before_close = arrivals_.size();

  socket.Close();
  EXPECT_EQ(socket.State(), SocketState::Closed);
  EXPECT_EQ(socket.QueuedDatagrams(), 0u);
  // Bind reopens on the same port. Running the loop then shows that no event still pending for a
  // discarded datagram fires.
  ASSERT_TRUE(socket.Bind(1260));
  RunEventsFor(100ms);
  EXPECT_EQ(arrivals_.size(), raised_before_close);
  Bytes data;
  EXPECT_FALSE(socket.GetData(data));

  // The reopened socket receives again.
  ASSERT_TRUE(socket.SendData(kDiscovery));
  ASSERT_TRUE(WaitUntil([&] { return socket.QueuedDatagrams() == 3; }, 5s));
}

// Whether the blocking socket sets SO_REUSEADDR. The control must fail to bind port 1260 in either
// case.
struct PortBlocker {
  bool reuse_address;
};

void PrintTo(const PortBlocker& blocker, std::ostream* out) {
  *out << (blocker.reuse_address ? "blocker with SO_REUSEADDR" : "plain blocker");
}

class WinsockPortInUse : public WinsockLan, public testing::WithParamInterface<PortBlocker> {};

TEST_P(WinsockPortInUse, SendsNothingAndEndsInErrorState) {
  SimulatedDevice device;
  ASSERT_TRUE(device.Started()) << device.Error();
  UniqueFd blocker(::socket(AF_INET, SOCK_DGRAM, 0));
  ASSERT_TRUE(blocker.Valid());
  const int on = GetParam().reuse_address ? 1 : 0;
  setsockopt(blocker.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(1260);
  // The blocker holds port 1260 on every local address, the port the control binds for its sends.
  ASSERT_EQ(::bind(blocker.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local), 0);

  WinsockControl socket;
  Watch(socket);
  SetForCommand(socket, "255.255.255.255");
  // The failed bind refuses the send and leaves the control in Error.
  EXPECT_FALSE(socket.SendData(kDiscovery));
  EXPECT_EQ(socket.State(), SocketState::Error);
  EXPECT_FALSE(socket.SendData(kDiscovery));  // stays refused until Close
  RunEventsFor(300ms);
  EXPECT_TRUE(device.ReceivedUdp().empty());
  EXPECT_TRUE(arrivals_.empty());
  ASSERT_FALSE(errors_.empty());
  // The first reported error is AddressInUse.
  EXPECT_EQ(errors_.front(), static_cast<std::int32_t>(SocketError::AddressInUse));

  // Closing the errored control returns it to Closed. Once the blocker's port is freed, the next
  // send binds and reaches the device.
  SetForCommand(socket, "255.255.255.255");
  EXPECT_EQ(socket.State(), SocketState::Closed);
  blocker.Reset();
  ASSERT_TRUE(socket.SendData(kDiscovery));
  EXPECT_TRUE(device.WaitForUdp(1, 5s));
}

// The name generator gives each instance a readable test name.
INSTANTIATE_TEST_SUITE_P(Blockers, WinsockPortInUse, testing::Values(PortBlocker{false}, PortBlocker{true}),
                         [](const auto& info) { return info.param.reuse_address ? "Reusing" : "Plain"; });

TEST_F(WinsockLan, TcpConnectsToPort102AndExchangesBytes) {
  SimulatedDevice device({.arguments = {"--tcp-port", "102"}});
  ASSERT_TRUE(device.Started()) << device.Error();
  WinsockControl socket;
  Watch(socket);
  int connects = 0;
  socket.SetConnectHandler([&] { ++connects; });
  std::string padded = device.Address();  // 10.77.0.n written with leading zeros
  const auto address = ParseDottedDecimal(padded);
  ASSERT_TRUE(address);
  char text[16];
  std::snprintf(text, sizeof text, "%03u.%03u.%03u.%03u", address->octets[0], address->octets[1],
                address->octets[2], address->octets[3]);
  socket.SetRemoteHost(text);
  socket.SetRemotePort(102);
  // Local port 0 leaves the choice of port to the system.
  socket.SetLocalPort(0);
  socket.SetProtocol(SocketProtocol::Tcp);
  socket.Connect();
  ASSERT_TRUE(WaitUntil([&] { return socket.State() == SocketState::Connected; }, 5s))
      << static_cast<int>(socket.State());
  ASSERT_TRUE(WaitUntil([&] { return connects == 1; }, 5s));
  // The device's log of the accept shows the connection reached the simulated device.
  ASSERT_TRUE(device.WaitFor(LoggedDatagram::Kind::TcpAccept, 1, 5s));

  // A frame the device sends back unchanged, so it can be compared byte for byte.
  const Bytes frame{0x8F, 0x05, 0xB5, 0x00, 0x01, 0x4B, 0x01};
  ASSERT_TRUE(socket.SendData(frame));
  ASSERT_TRUE(device.WaitFor(LoggedDatagram::Kind::Tcp, 1, 5s));
  // DataArrival is raised from the event loop after the bytes are queued.
  ASSERT_TRUE(WaitUntil(
      [&] { return socket.BytesReceived() == static_cast<std::int32_t>(frame.size()) && !arrivals_.empty(); }, 5s));
  Bytes echo;
  ASSERT_TRUE(socket.GetData(echo));
  EXPECT_EQ(echo, frame);
  socket.Close();
  EXPECT_EQ(socket.State(), SocketState::Closed);
  // A full exchange followed by Close must report no error at all.
  EXPECT_TRUE(errors_.empty()) << "first error " << (errors_.empty() ? 0 : errors_.front());
}

TEST_F(WinsockLan, TcpConnectWithoutListenerEndsInError) {
  SimulatedDevice device;  // no TCP listener: the connection is refused
  ASSERT_TRUE(device.Started()) << device.Error();
  WinsockControl socket;
  Watch(socket);
  socket.SetProtocol(SocketProtocol::Tcp);
  socket.SetRemoteHost(device.Address());
  socket.SetRemotePort(102);
  socket.Connect();
  ASSERT_TRUE(WaitUntil([&] { return socket.State() == SocketState::Error; }, 5s));
  ASSERT_TRUE(WaitUntil([&] { return !errors_.empty(); }, 5s));
  // Refusal arrives as an error event with ConnectionRefused, and the Error state keeps refusing
  // sends.
  EXPECT_EQ(errors_.front(), static_cast<std::int32_t>(SocketError::ConnectionRefused));
  EXPECT_FALSE(socket.SendData(Bytes{1}));
}

// A control connected over TCP to the device's port 102.
void ConnectTcp(WinsockControl& socket, const std::string& host) {
  socket.SetProtocol(SocketProtocol::Tcp);
  socket.SetRemoteHost(host);
  socket.SetRemotePort(102);
  socket.SetLocalPort(0);
  // Connect returns before the connection is made, so callers wait for the Connected state.
  socket.Connect();
}

// The TCP receive buffers of this network namespace (the harness's own) for
// as long as it lives: sockets made meanwhile start with the given size.
class NamespaceTcpReceiveBuffer {
 public:
  // Saves the current tcp_rmem line, then sets a 4096-byte minimum with the default and maximum
  // both at bytes. The destructor writes the saved line back.
  explicit NamespaceTcpReceiveBuffer(int bytes) {
    std::ifstream in(kPath);
    std::getline(in, saved_);
    std::ofstream(kPath) << "4096 " << bytes << " " << bytes;
  }
  ~NamespaceTcpReceiveBuffer() { std::ofstream(kPath) << saved_; }
  NamespaceTcpReceiveBuffer(const NamespaceTcpReceiveBuffer&) = delete;
  NamespaceTcpReceiveBuffer& operator=(const NamespaceTcpReceiveBuffer&) = delete;

 private:
  static constexpr const char* kPath = "/proc/sys/net/ipv4/tcp_rmem";
  std::string saved_;
};

// Sends all bytes without blocking while the control reads nothing, and
// waits until the receiving kernel has acknowledged every one of them.
bool SendIntoTheControlsKernelBuffer(int fd, const Bytes& bytes, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::size_t sent = 0;
  int unacknowledged = 1;
  while (sent < bytes.size() || unacknowledged > 0) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (sent < bytes.size()) {
      const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
      if (n > 0) sent += static_cast<std::size_t>(n);
    }
    if (::ioctl(fd, SIOCOUTQ, &unacknowledged) != 0) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// A burst that waits whole in the kernel, several bounded reads long, is read
// a bounded amount per turn of the event loop, raises one DataArrival, and
// GetData hands it out whole.
TEST_F(WinsockLan, TcpBurstIsReadInBoundedStepsAndRaisesOneDataArrival) {
  constexpr std::size_t kBound = WinsockControl::kStreamBytesPerNotification;
  // A 16 MiB receive buffer lets the whole burst sit in the control's kernel buffer before
  // anything reads it.
  const NamespaceTcpReceiveBuffer roomy(16 << 20);
  UniqueFd listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  ASSERT_TRUE(listener.Valid());
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  local.sin_port = htons(102);
  ASSERT_EQ(::bind(listener.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local), 0);
  ASSERT_EQ(::listen(listener.Get(), 1), 0);
  WinsockControl socket;
  Watch(socket);
  ConnectTcp(socket, "127.0.0.1");
  UniqueFd peer(::accept4(listener.Get(), nullptr, nullptr, SOCK_CLOEXEC));
  ASSERT_TRUE(peer.Valid());
  ASSERT_TRUE(WaitUntil([&] { return socket.State() == SocketState::Connected; }, 5s));

  // Four bounds plus 1000 bytes, so a reader held to the bound needs at least five turns.
  Bytes burst(4 * kBound + 1000);
  for (std::size_t i = 0; i < burst.size(); ++i) burst[i] = static_cast<std::uint8_t>(i * 7);
  ASSERT_TRUE(SendIntoTheControlsKernelBuffer(peer.Get(), burst, 5s)) << "the burst must wait whole in the kernel";

  std::size_t largest_step = 0;
  int turns = 0;
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  // Each processEvents call is one loop turn, so the growth of BytesReceived between two readings
  // is what that turn read.
  for (std::size_t before = 0; before < burst.size() && std::chrono::steady_clock::now() < deadline;) {
    QCoreApplication::processEvents();
    ++turns;
    const auto now = static_cast<std::size_t>(socket.BytesReceived());
    largest_step = std::max(largest_step, now - before);
    before = now;
  }
  ASSERT_EQ(socket.BytesReceived(), static_cast<std::int32_t>(burst.size()));
  // No single turn may read more than kStreamBytesPerNotification bytes.
  EXPECT_LE(largest_step, kBound) << "read in " << turns << " turns";
  RunEventsFor(50ms);
  // All those reads together raise just one DataArrival, carrying the whole burst's size.
  EXPECT_EQ(arrivals_, std::vector<std::int32_t>{static_cast<std::int32_t>(burst.size())});
  Bytes received;
  ASSERT_TRUE(socket.GetData(received));
  EXPECT_EQ(received, burst);
  // GetData handed out everything at once, so a second call finds nothing and clears the buffer.
  EXPECT_FALSE(socket.GetData(received));
  EXPECT_TRUE(received.empty());
}

TEST_F(WinsockLan, TcpCloseWorksFromEveryState) {
  SimulatedDevice device({.arguments = {"--tcp-port", "102", "--tcp-service", "--tcp-close-after", "1"}});
  ASSERT_TRUE(device.Started()) << device.Error();
  WinsockControl socket;
  Watch(socket);
  int closes = 0;
  socket.SetCloseHandler([&] { ++closes; });

  ConnectTcp(socket, "10.77.0.250");  // nobody there: stays connecting while the address resolves
  // Connect returns while still Connecting, so Close is tested before any outcome.
  EXPECT_EQ(socket.State(), SocketState::Connecting);
  socket.Close();
  EXPECT_EQ(socket.State(), SocketState::Closed);

  ConnectTcp(socket, device.Address());
  ASSERT_TRUE(WaitUntil([&] { return socket.State() == SocketState::Connected; }, 5s));
  ASSERT_TRUE(socket.SendData(Bytes{0x8F, 0x05, 0xB5, 0x00, 0x01, 0x4B, 0x01}));
  // The device closes the connection after the first frame. The control moves to Closing and
  // raises its Close handler once.
  ASSERT_TRUE(WaitUntil([&] { return socket.State() == SocketState::Closing; }, 5s));
  ASSERT_TRUE(WaitUntil([&] { return closes == 1; }, 5s));
  EXPECT_FALSE(socket.SendData(Bytes{1})) << "nothing goes out on a closing connection";
  socket.Close();
  EXPECT_EQ(socket.State(), SocketState::Closed);

  ConnectTcp(socket, "not.a.number");
  // Text that is not dotted decimal fails at once, without waiting for the event loop.
  EXPECT_EQ(socket.State(), SocketState::Error) << "names are not looked up";
  socket.Close();
  EXPECT_EQ(socket.State(), SocketState::Closed);
  socket.SetProtocol(SocketProtocol::Udp);
  // Protocol can be changed again only because the control is closed.
  EXPECT_EQ(socket.Protocol(), SocketProtocol::Udp) << "a closed control takes the other protocol";
  RunEventsFor(3500ms);  // past the time the first connect would have failed
  // The abandoned first connect must raise no late Close and must not change the state.
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(socket.State(), SocketState::Closed);
}

// Bind opens the control on 1260. Setting LocalPort, setting Protocol and binding again are each
// refused while it is open and leave the old values. Each refusal raises one error event, three in
// all.
TEST_F(WinsockLan, PropertiesThatNeedAClosedSocketAreRefusedWhileOpen) {
  WinsockControl socket;
  Watch(socket);
  socket.SetProtocol(SocketProtocol::Udp);
  ASSERT_TRUE(socket.Bind(1260));
  socket.SetLocalPort(1270);
  socket.SetProtocol(SocketProtocol::Tcp);
  EXPECT_EQ(socket.LocalPort(), 1260);
  EXPECT_EQ(socket.Protocol(), SocketProtocol::Udp);
  EXPECT_FALSE(socket.Bind(1270));
  RunEventsFor(20ms);
  EXPECT_EQ(errors_.size(), 3u);
}

}  // namespace
}  // namespace wl::net
