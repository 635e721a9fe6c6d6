// The harness itself: the inner run is in a namespace of its own whose only
// interfaces are lo and the harness's, and a simulated device is reachable.
#include <net/if.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "lan_harness.h"
#include "platform/net/winsock_control.h"
#include "simulated_device.h"

namespace wl::test {
namespace {

// WL_LAN_ORIGIN_NS is compared as the decimal inode of a network namespace, so a matching inode
// would mean the inner run never left that namespace. WL_LAN_CHILD_OF supplies the pid that the
// host namespace's name must end with.
TEST(LanHarness, InnerRunIsInTheNamespaceMadeForIt) {
  ASSERT_TRUE(InIsolatedNetwork());
  struct stat own {};
  ASSERT_EQ(stat("/proc/self/ns/net", &own), 0);
  const char* origin = std::getenv("WL_LAN_ORIGIN_NS");
  ASSERT_NE(origin, nullptr);
  // The st_ino of /proc/self/ns/net identifies the current network namespace. to_string turns it
  // into the same decimal text as the variable so the two can be compared.
  EXPECT_NE(std::to_string(own.st_ino), origin);
  EXPECT_EQ(HostNamespace(), "wl-host-" + std::string(std::getenv("WL_LAN_CHILD_OF")));
}

// The device is started first so that its veth end wlt-p<n> exists in the host namespace. Without
// it only lo and the bridge would be listed.
TEST(LanHarness, OnlyLoopbackAndHarnessInterfacesAreVisible) {
  SimulatedDevice device;
  ASSERT_TRUE(device.Started()) << device.Error();
  // if_nameindex allocates the array and the unique_ptr frees it with if_freenameindex on every
  // way out. The array ends with an entry whose if_index is 0, which ends the loop.
  std::unique_ptr<struct if_nameindex, decltype(&if_freenameindex)> names(if_nameindex(), &if_freenameindex);
  ASSERT_TRUE(names);
  int count = 0;
  // count grows once per listed entry, so it ends as the number of interfaces, including any that
  // fail the name check.
  for (const struct if_nameindex* entry = names.get(); entry->if_index != 0; ++entry, ++count) {
    const std::string name = entry->if_name;
    EXPECT_TRUE(name == "lo" || name == kBridge || name.starts_with("wlt-p")) << name;
  }
  // An exact count means any extra interface fails, even one whose name passes the check above.
  EXPECT_EQ(count, 3);  // lo, the bridge and the device's link
}

// The name is copied out of the inner scope so it can still be checked after the destructor has
// run. A namespace made with ip netns add has a file under /run/netns, and its absence shows the
// namespace was deleted.
TEST(LanHarness, DeviceNamespaceGoesAwayWithTheDevice) {
  std::string name;
  {
    SimulatedDevice device;
    ASSERT_TRUE(device.Started()) << device.Error();
    name = device.Namespace();
    struct stat info {};
    EXPECT_EQ(stat(("/run/netns/" + name).c_str(), &info), 0);
  }
  struct stat info {};
  EXPECT_NE(stat(("/run/netns/" + name).c_str(), &info), 0);
}

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// Copies the characters of the string without any terminating zero, so "QK GET DEVICE" gives 13
// bytes.
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Sends datagrams from port 1260 and collects the answers.
class Asker {
 public:
  // Datagrams go to port 1250, and answers are collected on local port 1260, which this socket
  // uses.
  Asker() {
    socket_.SetProtocol(net::SocketProtocol::Udp);
    socket_.SetRemotePort(1250);
    socket_.SetLocalPort(1260);
  }

  // Polls Qt events in 2 ms steps for up to 5 s until at least answers datagrams are queued. It
  // then runs 50 ms more so that surplus answers also arrive and show in the count. With answers 0
  // only those 50 ms pass. Every queued datagram is taken, so the next Ask starts with an empty
  // queue.
  std::vector<Bytes> Ask(const std::string& host, const Bytes& datagram, std::size_t answers) {
    socket_.SetRemoteHost(host);
    EXPECT_TRUE(socket_.SendData(datagram));
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (socket_.QueuedDatagrams() < answers && std::chrono::steady_clock::now() < deadline) {
      RunEventsFor(2ms);
    }
    RunEventsFor(50ms);  // nothing more should come
    std::vector<Bytes> replies;
    for (Bytes reply; socket_.GetData(reply);) replies.push_back(reply);
    return replies;
  }

 private:
  net::WinsockControl socket_;
};

// One case of the suite. arguments are passed on to device_sim, replies is how many datagrams the
// broadcast must bring back, and size is the length each one must have.
struct RecordShape {
  std::vector<std::string> arguments;
  std::size_t replies;
  std::size_t size;
  bool counting = false;  // each further record's MAC and IP one higher
};

// Lets gtest describe each case by its device_sim arguments. The default case prints nothing.
void PrintTo(const RecordShape& shape, std::ostream* out) {
  for (const auto& argument : shape.arguments) *out << argument << ' ';
}

class SimulatedDeviceRecords : public testing::TestWithParam<RecordShape> {};

// Each reply is compared with the 16-byte record only over the first min(size, 16) bytes. A
// 15-byte reply must therefore match the first 15 bytes of the record, and in a 20-byte reply the
// last 4 bytes are not checked.
TEST_P(SimulatedDeviceRecords, AnswerTheDiscoveryAsConfigured) {
  SimulatedDevice device({.devices = {"00:1A:2B:03:04:05/192.168.1.10/255.255.255.0"},
                          .arguments = GetParam().arguments});
  ASSERT_TRUE(device.Started()) << device.Error();
  Asker asker;
  const auto replies = asker.Ask("255.255.255.255", Text("QK GET DEVICE"), GetParam().replies);
  ASSERT_EQ(replies.size(), GetParam().replies);
  for (std::size_t k = 0; k < replies.size(); ++k) {
    const auto& reply = replies[k];
    // With counting, reply k has MAC last byte 0x05 + k and IP last byte 10 + k; for k = 2 that is
    // 0x07 and 192.168.1.12. In all other cases step is 0.
    const auto step = static_cast<std::uint8_t>(GetParam().counting ? k : 0);
    const Bytes record{0x00, 0x1A, 0x2B, 0x03, 0x04, static_cast<std::uint8_t>(0x05 + step), 0, 0, 192, 168, 1,
                       static_cast<std::uint8_t>(10 + step), 255, 255, 255, 0};
    ASSERT_EQ(reply.size(), GetParam().size);
    const std::size_t common = std::min(reply.size(), record.size());
    EXPECT_TRUE(std::equal(reply.begin(), reply.begin() + static_cast<std::ptrdiff_t>(common), record.begin()));
  }
}

INSTANTIATE_TEST_SUITE_P(Options, SimulatedDeviceRecords,
                         testing::Values(RecordShape{{}, 1, 16}, RecordShape{{"--record-size", "15"}, 1, 15},
                                         RecordShape{{"--record-size", "20"}, 1, 20},
                                         RecordShape{{"--duplicate", "2"}, 2, 16},
                                         RecordShape{{"--count", "3"}, 3, 16, true}));

// Turns each pair of hex digits of DefaultMac into a byte, giving 6 bytes. A change addressed to
// another MAC must be ignored, while the same change addressed to the device's own MAC must apply.
// The five log entries are, in order: the other-MAC change, the own-MAC change, a query, the MAC
// change and a query.
TEST(SimulatedDevice, AppliesChangesAddressedToItsMacOnly) {
  SimulatedDevice device;
  ASSERT_TRUE(device.Started()) << device.Error();
  Bytes mac;
  for (std::size_t i = 0; i < 12; i += 2) {
    mac.push_back(static_cast<std::uint8_t>(std::stoul(device.DefaultMac().substr(i, 2), nullptr, 16)));
  }
  Bytes change_ip = Text("QK CHANG IP ");
  change_ip.insert(change_ip.end(), {10, 77, 0, 99, 0x20, 255, 255, 0, 0, 0x20});
  Bytes other = change_ip;
  other.insert(other.end(), {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF});
  change_ip.insert(change_ip.end(), mac.begin(), mac.end());
  Asker asker;
  EXPECT_TRUE(asker.Ask(device.Address(), other, 0).empty());
  EXPECT_TRUE(asker.Ask(device.Address(), change_ip, 0).empty());
  auto replies = asker.Ask("255.255.255.255", Text("QK GET DEVICE"), 1);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(Bytes(replies[0].begin() + 8, replies[0].end()), (Bytes{10, 77, 0, 99, 255, 255, 0, 0}));

  Bytes change_mac = Text("QK CHANG MAC ");
  change_mac.insert(change_mac.end(), {0x00, 0x01, 0x56, 0x78, 0x9A, 0xBC, 0x20, 255, 255, 255, 0, 0x20});
  change_mac.insert(change_mac.end(), mac.begin(), mac.end());
  EXPECT_TRUE(asker.Ask("255.255.255.255", change_mac, 0).empty());
  replies = asker.Ask("255.255.255.255", Text("QK GET DEVICE"), 1);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0], (Bytes{0x00, 0x01, 0x56, 0x78, 0x9A, 0xBC, 0, 0, 10, 77, 0, 99, 255, 255, 255, 0}));

  const auto log = device.ReceivedUdp();
  // log[1] is the change to the device's own MAC sent to its unicast address. log[3] is the MAC
  // change, which went out by broadcast.
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log[1].data, change_ip);
  EXPECT_EQ(log[1].to_address, device.Address());
  EXPECT_EQ(log[3].to_address, "255.255.255.255");
}

}  // namespace
}  // namespace wl::test
