/*
 * Drives BroadcastController through its fixture to check the device exchange: the socket call
 * order for each command, deferred reading of datagrams into device lines, how the selection and
 * boxes follow reads or the user's choice, where change commands go, the one-shot re-discovery on
 * timer2, and reads pending across a socket reopen. Receive queues arrivals and then runs the
 * event loop until no read is pending, since reads happen only after a delay. The burst test
 * checks that a long run of reads does not recurse.
 */
#include "app/device_exchange.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <cstdint>
#include <string>
#include <vector>

#include "controller_fixture.h"
#include "event_loop.h"

namespace wl::app {
namespace {

using test::ControllerFixture;
using test::DeviceLineText;
using test::Record;
using test::RunUntil;
using Bytes = std::vector<std::uint8_t>;

// Unlike the helper in the command tests, to is inclusive: Slice(b, 0, 11) yields 12 bytes.
Bytes Slice(const Bytes& bytes, std::size_t from, std::size_t to) {
  return {bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(to) + 1};
}

Bytes Ascii(const std::string& text) { return {text.begin(), text.end()}; }

// Expected socket setup before each send: broadcast host, protocol, ports 1250 and 1260, then the
// send.
const std::vector<std::string> kSocketSteps = {"RemoteHost=255.255.255.255", "Protocol=1", "RemotePort=1250",
                                               "LocalPort=1260", "SendData"};

class DeviceExchangeTest : public ::testing::Test {
 protected:
  // Puts datagrams on the socket as they arrive and waits until all are read.
  void Receive(const std::vector<Bytes>& datagrams) {
    for (const Bytes& datagram : datagrams) {
      f.socket.queue.push_back(datagram);
      // Each datagram is queued before DataArrived so the later read finds it.
      f.controller.DataArrived();
    }
    // Reads run only after the delayed-read wait, so the event loop must run before lines can be
    // checked.
    ASSERT_TRUE(RunUntil([&] { return f.controller.Exchange().PendingReads() == 0; }));
  }

  void ListThreeDevices() {
    f.controller.GetDeviceClicked();
    // Two records on one /24 net and one on 10/8, so the lines differ in IP, mask and last MAC
    // byte.
    Receive({Record({0, 0x1A, 0x2B, 3, 4, 5}, {192, 168, 1, 10}, {255, 255, 255, 0}),
             Record({0, 0x1A, 0x2B, 3, 4, 6}, {192, 168, 1, 11}, {255, 255, 255, 0}),
             Record({0, 0x1A, 0x2B, 3, 4, 7}, {10, 0, 0, 7}, {255, 0, 0, 0})});
  }

  ControllerFixture f;
};

TEST_F(DeviceExchangeTest, DiscoverySetsTheSocketInOrderAndBroadcastsTheCommand) {
  f.view.lines = {"old"};
  f.view.SetText(EditBox::Ip, "1.2.3.4");
  f.view.SetText(EditBox::Mask, "x");
  f.view.SetText(EditBox::Mac, "y");
  f.view.SetPasswordChar(EditBox::Ip, '*');
  f.view.SetPasswordChar(EditBox::Mask, '*');

  // Discovery clears the list, all edit boxes and the masking of the IP and mask boxes, and sets
  // the command to GetIP.
  f.controller.GetDeviceClicked();

  EXPECT_EQ(f.socket.calls, kSocketSteps);
  ASSERT_EQ(f.socket.sent.size(), 1u);
  EXPECT_EQ(f.socket.sent[0].bytes, Ascii("QK GET DEVICE"));
  EXPECT_EQ(f.socket.sent[0].remoteHost, "255.255.255.255");
  EXPECT_EQ(f.socket.sent[0].remotePort, 1250);
  EXPECT_EQ(f.socket.sent[0].localPort, 1260);
  EXPECT_TRUE(f.view.lines.empty());
  EXPECT_EQ(f.view.Text(EditBox::Ip), "");
  EXPECT_EQ(f.view.Text(EditBox::Mask), "");
  EXPECT_EQ(f.view.Text(EditBox::Mac), "");
  EXPECT_EQ(f.view.PasswordChar(EditBox::Ip), '\0');
  EXPECT_EQ(f.view.PasswordChar(EditBox::Mask), '\0');
  EXPECT_EQ(f.controller.Exchange().Command(), "GetIP");

  // The socket is open now: the next command closes it first.
  f.controller.JtagClicked();
  std::vector<std::string> expected = kSocketSteps;
  expected.insert(expected.begin(), "Close");
  // Skips the five calls made by discovery; JTAG starts with Close because the socket is still
  // open.
  EXPECT_EQ(std::vector<std::string>(f.socket.calls.begin() + 5, f.socket.calls.end()), expected);
  EXPECT_EQ(f.socket.sent[1].bytes, Ascii("QK JTAG"));
  // Neither discovery nor JTAG arms the re-discovery timer.
  EXPECT_EQ(f.timer2.armings, 0);
}

TEST_F(DeviceExchangeTest, DevicesAreListedInArrivalOrderAndTheFirstLineFillsTheBoxes) {
  ListThreeDevices();
  ASSERT_EQ(f.view.lines.size(), 3u);
  EXPECT_EQ(f.view.lines[0], DeviceLineText("192.168.001.010", "255.255.255.000", "00 1A 2B 03 04 05"));
  // 15 + 11 + 15 + 11 + 17 = 69: each address part is zero-padded to three digits, and each bar
  // has five blanks on each side.
  EXPECT_EQ(f.view.lines[0].size(), 69u);
  EXPECT_EQ(f.view.lines[1], DeviceLineText("192.168.001.011", "255.255.255.000", "00 1A 2B 03 04 06"));
  EXPECT_EQ(f.view.lines[2], DeviceLineText("010.000.000.007", "255.000.000.000", "00 1A 2B 03 04 07"));
  EXPECT_EQ(f.view.selected, 0);
  EXPECT_EQ(f.view.Text(EditBox::Ip), "192.168.001.010");
  EXPECT_EQ(f.view.Text(EditBox::Mask), "255.255.255.000");
  EXPECT_EQ(f.view.Text(EditBox::Mac), "00 1A 2B 03 04 05");
  EXPECT_EQ(f.view.Text(EditBox::OldMac), "00 1A 2B 03 04 05");
}

TEST_F(DeviceExchangeTest, ShortRecordAddsNothingButReselectsLongRecordUsesItsFirstSixteenBytes) {
  ListThreeDevices();
  f.view.SelectLine(2);
  Receive({Record({1, 2, 3, 4, 5, 6}, {1, 1, 1, 1}, {255, 255, 255, 255}, 15)});
  EXPECT_EQ(f.view.lines.size(), 3u);
  EXPECT_EQ(f.view.selected, 0);

  f.view.SelectLine(2);
  f.view.SetText(EditBox::Ip, "typed");
  Receive({Record({0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}, {172, 16, 0, 1}, {255, 255, 0, 0}, 20)});
  ASSERT_EQ(f.view.lines.size(), 4u);
  EXPECT_EQ(f.view.lines[3], DeviceLineText("172.016.000.001", "255.255.000.000", "AA BB CC DD EE FF"));
  EXPECT_EQ(f.view.selected, 0);
  EXPECT_EQ(f.view.Text(EditBox::Ip), "192.168.001.010");
}

// Once the user has chosen a line or typed into a box, later reads still list
// their devices but keep the selection and the boxes; the next discovery
// brings the reselection back.
TEST_F(DeviceExchangeTest, ReadsAfterTheUsersChoiceKeepTheSelectionAndTheBoxes) {
  const Bytes stray = Record({0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}, {172, 16, 0, 1}, {255, 255, 0, 0});
  struct Case {
    const char* name;
    bool click;
    bool typed;
  };
  // One fixture serves all three cases; ListThreeDevices starts a new discovery, which clears the
  // list, so each case begins with three lines.
  for (const Case& c : {Case{"click", true, false}, Case{"typed", false, true}, Case{"both", true, true}}) {
    ListThreeDevices();
    if (c.click) {
      f.view.SelectLine(2);
      f.controller.ListClicked();
    }
    const int selected = f.view.selected;
    if (c.typed) {
      f.view.SetText(EditBox::Ip, "10.9.9.9");
      f.controller.BoxEdited();
    }
    const std::string ip = f.view.Text(EditBox::Ip);
    const std::string oldMac = f.view.Text(EditBox::OldMac);
    Receive({stray, Record({1, 2, 3, 4, 5, 6}, {1, 1, 1, 1}, {255, 255, 255, 255}, 15)});
    ASSERT_EQ(f.view.lines.size(), 4u) << c.name;
    EXPECT_EQ(f.view.lines[3], DeviceLineText("172.016.000.001", "255.255.000.000", "AA BB CC DD EE FF")) << c.name;
    EXPECT_EQ(f.view.selected, selected) << c.name;
    EXPECT_EQ(f.view.Text(EditBox::Ip), ip) << c.name;
    EXPECT_EQ(f.view.Text(EditBox::OldMac), oldMac) << c.name;

    f.controller.Timer2Fired();  // the re-discovery: reads select the first line again
    Receive({stray});
    EXPECT_EQ(f.view.selected, 0) << c.name;
    EXPECT_EQ(f.view.Text(EditBox::Ip), "172.016.000.001") << c.name;
  }
}

TEST_F(DeviceExchangeTest, ChangeIpGoesToTheSelectedDeviceWithTheBoxesPacked) {
  ListThreeDevices();
  f.view.SelectLine(0);
  f.view.SetText(EditBox::Ip, "192.168.1.20");
  f.view.SetText(EditBox::Mask, "255.255.255.0");
  f.view.SetText(EditBox::Mac, "00 11 22 AA BB CC");
  // Cleared so only ModifyClicked's calls are compared.
  f.socket.calls.clear();

  f.controller.ModifyClicked();

  // The host is reset to broadcast and then set to the selected line's IP text as listed, zero
  // padding included.
  EXPECT_EQ(f.socket.calls,
            (std::vector<std::string>{"Close", "RemoteHost=255.255.255.255", "RemoteHost=192.168.001.010",
                                      "Protocol=1", "RemotePort=1250", "LocalPort=1260", "SendData"}));
  ASSERT_EQ(f.socket.sent.size(), 2u);
  const Bytes& bytes = f.socket.sent[1].bytes;
  ASSERT_EQ(bytes.size(), 28u);
  EXPECT_EQ(Slice(bytes, 0, 11), Ascii("QK CHANG IP "));
  EXPECT_EQ(Slice(bytes, 12, 27), (Bytes{0xC0, 0xA8, 0x01, 0x14, 0x20, 0xFF, 0xFF, 0xFF, 0x00, 0x20, 0x00, 0x11,
                                         0x22, 0xAA, 0xBB, 0xCC}));
  // A change arms timer2 so the devices are discovered again later.
  EXPECT_TRUE(f.timer2.enabled);
}

TEST_F(DeviceExchangeTest, ChangeIpWithoutSelectionIsBroadcast) {
  f.view.SetText(EditBox::Ip, "10.0.0");
  // With nothing selected the command is broadcast, and the short IP 10.0.0 packs as 10, 0, 0, 0.
  f.controller.ModifyClicked();
  ASSERT_EQ(f.socket.sent.size(), 1u);
  EXPECT_EQ(f.socket.sent[0].remoteHost, "255.255.255.255");
  EXPECT_EQ(Slice(f.socket.sent[0].bytes, 12, 15), (Bytes{10, 0, 0, 0}));
}

TEST_F(DeviceExchangeTest, ChangeMacAlwaysBeginsTheNewAddressWithZeroOneAndIsBroadcast) {
  ListThreeDevices();
  f.view.SelectLine(1);
  f.view.SetText(EditBox::Mac, "12 34 56 78 9A BC");
  f.view.SetText(EditBox::Mask, "255.255.255.0");
  f.view.SetText(EditBox::OldMac, "00 1A 2B 03 04 06");

  f.controller.ModifyMacClicked();

  ASSERT_EQ(f.socket.sent.size(), 2u);
  // Unlike CHANG IP, CHANG MAC goes to the broadcast address even with a line selected.
  EXPECT_EQ(f.socket.sent[1].remoteHost, "255.255.255.255");
  const Bytes& bytes = f.socket.sent[1].bytes;
  ASSERT_EQ(bytes.size(), 31u);
  EXPECT_EQ(Slice(bytes, 0, 12), Ascii("QK CHANG MAC "));
  EXPECT_EQ(Slice(bytes, 13, 30), (Bytes{0x00, 0x01, 0x56, 0x78, 0x9A, 0xBC, 0x20, 255, 255, 255, 0, 0x20, 0x00,
                                         0x1A, 0x2B, 0x03, 0x04, 0x06}));
  EXPECT_TRUE(f.timer2.enabled);
  // The reseed callback has run exactly once.
  EXPECT_EQ(f.reseeds, 1);
}

TEST_F(DeviceExchangeTest, ChangeMacBeforeAnyChoiceTakesTheOldAddressFromTheTextMac) {
  f.controller.ModifyMacClicked();
  ASSERT_EQ(f.socket.sent.size(), 1u);
  // With nothing listed or chosen, the old-MAC field packs as six zero bytes.
  EXPECT_EQ(Slice(f.socket.sent[0].bytes, 25, 30), Bytes(6, 0));
}

TEST_F(DeviceExchangeTest, ReDiscoveryRunsOnceWithoutResettingTheMasking) {
  f.controller.ModifyClicked();
  f.view.lines = {"x"};
  f.view.SetPasswordChar(EditBox::Ip, '*');
  ASSERT_TRUE(f.timer2.enabled);

  // The timer fires once: it is disabled, the list is cleared and discovery is sent, but unlike
  // GetDeviceClicked the IP box keeps its mask character.
  f.controller.Timer2Fired();

  EXPECT_FALSE(f.timer2.enabled);
  EXPECT_TRUE(f.view.lines.empty());
  ASSERT_EQ(f.socket.sent.size(), 2u);
  EXPECT_EQ(f.socket.sent[1].bytes, Ascii("QK GET DEVICE"));
  EXPECT_EQ(f.view.PasswordChar(EditBox::Ip), '*');
}

TEST_F(DeviceExchangeTest, UnusablePortSendsNothingReportsNothingAndStillArmsTheTimer) {
  // With the fake socket unable to send, nothing goes out, yet timer2 is still enabled and the
  // command stays GetIP.
  f.socket.canSend = false;
  f.controller.GetDeviceClicked();
  f.controller.ModifyClicked();
  f.controller.ModifyMacClicked();
  f.controller.JtagClicked();
  EXPECT_TRUE(f.socket.sent.empty());
  EXPECT_TRUE(f.timer2.enabled);
  EXPECT_EQ(f.controller.Exchange().Command(), "GetIP");
}

TEST_F(DeviceExchangeTest, DatagramsAreReadOnlyForListingInStateGetIp) {
  // Before any discovery the datagram is still read (reads = 1) but listed nowhere.
  Receive({Record({1, 2, 3, 4, 5, 6}, {1, 2, 3, 4}, {5, 6, 7, 8})});
  EXPECT_EQ(f.socket.reads, 1);
  EXPECT_TRUE(f.view.lines.empty());

  std::vector<std::pair<std::string, std::size_t>> replies;
  f.controller.Exchange().SetServiceReplyHandler(
      [&](const std::string& command, std::span<const std::uint8_t> reply) { replies.emplace_back(command, reply.size()); });
  // Only GetUserCode and GetIO replies reach the handler; SetIO, SetHL and lower-case getip are
  // read and go nowhere, so command names match case-sensitively.
  for (const char* command : {"GetUserCode", "GetIO", "SetIO", "SetHL", "getip"}) {
    f.controller.Exchange().SetCommand(command);
    Receive({Record({1, 2, 3, 4, 5, 6}, {1, 2, 3, 4}, {5, 6, 7, 8}, 9)});
  }
  // 1 + 5 reads: every arrival is read whatever the command.
  EXPECT_EQ(f.socket.reads, 6);
  EXPECT_TRUE(f.view.lines.empty());
  EXPECT_EQ(replies, (std::vector<std::pair<std::string, std::size_t>>{{"GetUserCode", 9}, {"GetIO", 9}}));
}

TEST_F(DeviceExchangeTest, CommandDuringTheWaitDropsTheUnreadDatagram) {
  f.controller.GetDeviceClicked();
  f.socket.queue.push_back(Record({1, 2, 3, 4, 5, 6}, {1, 2, 3, 4}, {5, 6, 7, 8}));
  f.controller.DataArrived();
  // The first datagram's read is still pending at the reopen, so it is read as dropped and only
  // the second is listed.
  f.controller.JtagClicked();  // closes and reopens the socket
  f.socket.queue.push_back(Record({9, 9, 9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}));
  f.controller.DataArrived();
  ASSERT_TRUE(RunUntil([&] { return f.controller.Exchange().PendingReads() == 0; }));
  ASSERT_EQ(f.view.lines.size(), 1u);
  EXPECT_EQ(f.view.lines[0].substr(0, 15), "009.009.009.009");
}

TEST_F(DeviceExchangeTest, DiscoveryDuringTheWaitClearsTheListBeforeTheLineIsAdded) {
  ListThreeDevices();
  f.socket.queue.push_back(Record({1, 2, 3, 4, 5, 6}, {1, 2, 3, 4}, {5, 6, 7, 8}));
  f.controller.DataArrived();
  // Discovery both reopens the socket and clears the list, so the three old lines and the pending
  // datagram vanish and only the later record is listed.
  f.controller.GetDeviceClicked();
  f.socket.queue.push_back(Record({9, 9, 9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}));
  f.controller.DataArrived();
  ASSERT_TRUE(RunUntil([&] { return f.controller.Exchange().PendingReads() == 0; }));
  ASSERT_EQ(f.view.lines.size(), 1u);
  EXPECT_EQ(f.view.lines[0].substr(0, 15), "009.009.009.009");
}

// A view that notes how deep in the stack each line arrives.
class StackNotingView : public test::FakeBroadcastView {
 public:
  void AddLine(const std::string& line) override {
    int marker = 0;
    // The address of a local stands for the current stack depth.
    const auto frame = reinterpret_cast<std::uintptr_t>(&marker);
    lowest = std::min(lowest, frame);
    highest = std::max(highest, frame);
    FakeBroadcastView::AddLine(line);
  }
  std::uintptr_t lowest = UINTPTR_MAX;
  std::uintptr_t highest = 0;
};

// A burst does not nest one read inside the other: all datagrams are listed
// in order, each more than 100 ms after its arrival, every line is added from
// the same stack depth, and other events run between the reads.
TEST(DeviceExchangeBurstTest, TenThousandDatagramsAreListedInOrderWithoutNesting) {
  constexpr int kBurst = 10000;
  StackNotingView view;
  test::FakeTimer timer2;
  sys::RecordingShell shell;
  std::vector<std::uint32_t> arrivals;
  std::vector<std::uint32_t> reads;

  // Notes a tick for each read, and at the first read queues a zero-delay event whose run records
  // how many reads had happened by then.
  class NotingSocket : public test::FakeDeviceSocket {
   public:
    std::vector<std::uint32_t>* reads = nullptr;
    int readsBeforeEvent = -1;
    bool GetData(std::vector<std::uint8_t>& data) override {
      reads->push_back(sys::GetTickCount());
      if (reads->size() == 1) {
        // An event that comes up at the first read must run before the last.
        QTimer::singleShot(0, [this] { readsBeforeEvent = static_cast<int>(reads->size()); });
      }
      return FakeDeviceSocket::GetData(data);
    }
  } notingSocket;
  notingSocket.reads = &reads;

  BroadcastController controller(view, {notingSocket, timer2, shell, {}, [] {}, [] { return 0.f; }, sys::GetTickCount});
  controller.GetDeviceClicked();
  for (int i = 0; i < kBurst; ++i) {
    const auto n = static_cast<std::uint8_t>(i % 256);
    const auto m = static_cast<std::uint8_t>(i / 256);
    notingSocket.queue.push_back(Record({0, 0, 0, 0, m, n}, {10, 0, m, n}, {255, 255, 0, 0}));
    arrivals.push_back(sys::GetTickCount());
    controller.DataArrived();
  }
  // A 60000 limit, for ten thousand deferred reads.
  ASSERT_TRUE(RunUntil([&] { return controller.Exchange().PendingReads() == 0; }, 60000));

  ASSERT_EQ(view.lines.size(), static_cast<std::size_t>(kBurst));
  ASSERT_EQ(reads.size(), static_cast<std::size_t>(kBurst));
  for (int i = 0; i < kBurst; ++i) {
    char ip[32];
    std::snprintf(ip, sizeof ip, "010.000.%03d.%03d", i / 256, i % 256);
    ASSERT_EQ(view.lines[static_cast<std::size_t>(i)].substr(0, 15), ip) << i;
    ASSERT_TRUE(DelayedReads::WaitOver(arrivals[static_cast<std::size_t>(i)], reads[static_cast<std::size_t>(i)]))
        << i;
  }
  // Nested reads would add each line deeper in the stack; a spread under 1024 bytes shows every
  // line came from about the same depth.
  EXPECT_LT(view.highest - view.lowest, 1024u) << "lines were added at different stack depths";
  // The zero-delay event ran after the first read and before the last, so the event loop got
  // control between reads.
  EXPECT_GT(notingSocket.readsBeforeEvent, 0);
  EXPECT_LT(notingSocket.readsBeforeEvent, kBurst) << "no event ran while the reads went on";
  EXPECT_EQ(view.selected, 0);
}

}  // namespace
}  // namespace wl::app
