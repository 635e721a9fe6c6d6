// The main window's device protocol, device list, edit boxes and service mode
// against simulated devices, inside the lan harness's network namespaces.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/broadcast_controller.h"
#include "app/frm_broadcase.h"
#include "platform/ui/list_box.h"
#include "lan_harness.h"
#include "platform/net/unique_fd.h"
#include "platform/shell/recording_shell.h"
#include "platform/ui/control_widget.h"
#include "platform/ui/recording_message_boxes.h"
#include "platform/ui/single_instance.h"
#include "platform/ui/stretched_image.h"
#include "simulated_device.h"

namespace wl::app {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using test::LoggedDatagram;
using test::RunEventsFor;
using test::SimulatedDevice;

// The discovery request as raw bytes with no terminator; the first test compares a received
// datagram with it byte for byte, so any extra or missing byte fails.
const Bytes kDiscovery{'Q', 'K', ' ', 'G', 'E', 'T', ' ', 'D', 'E', 'V', 'I', 'C', 'E'};

std::string Line(const std::string& ip, const std::string& mask, const std::string& mac) {
  return ip + "     |     " + mask + "     |     " + mac;
}

// Returns bytes from..to inclusive, or nothing when the datagram is too short to hold index to;
// e.g. a 28-byte change datagram gives 16 bytes for Slice(d, 12, 27), while a 27-byte one gives an
// empty vector and so fails any comparison with expected bytes.
Bytes Slice(const Bytes& bytes, std::size_t from, std::size_t to) {
  if (bytes.size() <= to) return {};
  return {bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(to) + 1};
}

// Polls the condition and lets the event loop run 2 ms between checks; it returns false only once
// the deadline has passed with the condition still false, so callers wrap it in ASSERT_TRUE.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds timeout = 5s) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    RunEventsFor(2ms);
  }
  return true;
}

// Each device string is MAC/IP/mask, and the extra arguments, such as "--delay-ms" "300" or
// "--record-size" "15", change how the simulated device answers in the tests below.
SimulatedDevice::Options Devices(std::vector<std::string> devices, std::vector<std::string> arguments = {}) {
  SimulatedDevice::Options options;
  options.devices = std::move(devices);
  options.arguments = std::move(arguments);
  return options;
}

// The real window, shown on the offscreen platform, in the harness's host
// namespace; its double click opens nothing but is recorded.
class DeviceWindowLan : public testing::Test {
 protected:
  // The tests send broadcasts and bind port 1260, so they refuse to run outside the harness's
  // namespaces.
  void SetUp() override {
    ASSERT_TRUE(test::InIsolatedNetwork()) << "network tests run only in the harness";
    // The key joins the process id with a counter raised for every fixture, so each test's window
    // gets a key that no earlier test in this process used.
    static int run = 0;
    const std::string title(kApplicationTitle);
    instance_ = std::make_unique<ui::SingleInstance>(
        "wl-device-window-test-" + std::to_string(::getpid()) + "-" + std::to_string(++run), title);
    // Message boxes go to boxes_, so tests can assert that none appeared.
    window_ = std::make_unique<FrmBroadcase>(boxes_, *instance_);
    window_->SetShell(shell_);
    window_->show();
    // Clicks and key presses below need a shown window; if it never becomes exposed, the test
    // fails here.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }
  // Destroys the window while the fixture's boxes, shell and instance still exist.
  void TearDown() override { window_.reset(); }

  FrmBroadcase& W() { return *window_; }

  void Click(const char* buttonName) {
    // Buttons are looked up by object name among the window's ControlWidget children, so a wrong
    // name fails here instead of clicking nothing.
    auto* widget = W().findChild<ui::ControlWidget*>(buttonName);
    ASSERT_NE(widget, nullptr) << buttonName;
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    // A second click soon after would be a double click.
    RunEventsFor(std::chrono::milliseconds(QApplication::doubleClickInterval() + 20));
  }
  // Clicks the centre of a row as a user would; the window treats this differently from
  // SetListIndex, as the selection tests below show.
  void ClickLine(int row) {
    ui::ListBox* list = W().listIP();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->ItemRect(row).center());
  }
  // Sends real key presses to the focused box, so the window's key handling runs, such as masking
  // on the second character, which setText would bypass.
  void Type(QLineEdit* box, const QString& text) {
    box->setFocus();
    QTest::keyClicks(box, text);
  }
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    for (int i = 0; i < W().listIP()->ListCount(); ++i) lines.push_back(W().listIP()->List(i));
    return lines;
  }
  // Waits for at least count lines, not exactly count; callers check later arrivals separately.
  bool WaitForLines(int count, std::chrono::milliseconds timeout = 5s) {
    return WaitUntil([&] { return W().listIP()->ListCount() >= count; }, timeout);
  }
  // The UDP datagrams the device received that begin with the text.
  static std::vector<LoggedDatagram> Received(const SimulatedDevice& device, const std::string& start) {
    std::vector<LoggedDatagram> found;
    for (LoggedDatagram& d : device.ReceivedUdp()) {
      if (d.data.size() >= start.size() && std::equal(start.begin(), start.end(), d.data.begin())) {
        found.push_back(std::move(d));
      }
    }
    return found;
  }
  // Clears both boxes first because masking depends on whether a box was empty at the key; then
  // the phrase goes in the IP box and the code in the mask box, and Modify decides between service
  // mode and a change-IP send.
  void EnterServiceMode(const QString& phrase, const QString& code) {
    W().txtGetIP()->clear();
    W().txtGetMask()->clear();
    Type(W().txtGetIP(), phrase);
    Type(W().txtGetMask(), code);
    Click("buttonModify");
  }

  // window_ is declared last, so it is destroyed before boxes_, shell_ and instance_, which it was
  // handed at construction.
  ui::RecordingMessageBoxes boxes_;
  sys::RecordingShell shell_;
  std::unique_ptr<ui::SingleInstance> instance_;
  std::unique_ptr<FrmBroadcase> window_;
};

TEST_F(DeviceWindowLan, DiscoveryListsEveryDeviceInArrivalOrder) {
  SimulatedDevice first(Devices({"001A2B030405/192.168.1.10/255.255.255.0", "001A2B030406/192.168.1.11/255.255.255.0"}));
  // This device answers 300 ms after the first one, so its line must come third.
  SimulatedDevice later(Devices({"00AABBCCDDEE/10.1.2.3/255.0.0.0"}, {"--delay-ms", "300"}));
  ASSERT_TRUE(first.Started()) << first.Error();
  ASSERT_TRUE(later.Started()) << later.Error();

  Click("buttonGet");
  ASSERT_TRUE(WaitForLines(3));
  // Extra time after three lines, so a duplicate or late fourth line would show up in the
  // comparison below.
  RunEventsFor(300ms);

  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         Line("192.168.001.010", "255.255.255.000", "00 1A 2B 03 04 05"),
                         Line("192.168.001.011", "255.255.255.000", "00 1A 2B 03 04 06"),
                         Line("010.001.002.003", "255.000.000.000", "00 AA BB CC DD EE"),
                     }));
  // A discovery read selects the first line and copies it into the boxes, with the MAC in both MAC
  // boxes.
  EXPECT_EQ(W().listIP()->ListIndex(), 0);
  EXPECT_EQ(W().txtGetIP()->text(), "192.168.001.010");
  EXPECT_EQ(W().txtGetMask()->text(), "255.255.255.000");
  EXPECT_EQ(W().txtGetMAC()->text(), "00 1A 2B 03 04 05");
  EXPECT_EQ(W().txtOldMAC()->text(), "00 1A 2B 03 04 05");
  const auto asked = Received(first, "QK GET DEVICE");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].data, kDiscovery);
  // Exactly one request, sent to the limited broadcast address from local port 1260.
  EXPECT_EQ(asked[0].to_address, "255.255.255.255");
  EXPECT_EQ(asked[0].from_port, 1260);
  EXPECT_TRUE(boxes_.AllShown().empty());
}

TEST_F(DeviceWindowLan, ChangeIpGoesToTheSelectedDeviceAndTheListRefreshesThreeSecondsLater) {
  SimulatedDevice::Options options = Devices({"001122AABBCC/10.77.0.50/255.255.255.0"});
  // This device gets its own address, so a directed send can be told apart from a broadcast; the
  // bystander keeps the default.
  options.address = "10.77.0.50";
  SimulatedDevice device(options);
  SimulatedDevice bystander;
  ASSERT_TRUE(device.Started()) << device.Error();
  ASSERT_TRUE(bystander.Started()) << bystander.Error();
  Click("buttonGet");
  ASSERT_TRUE(WaitForLines(2));
  // The two replies can arrive in either order, so the row is found by its IP text.
  const int row = Lines()[0].starts_with("010.077.000.050") ? 0 : 1;
  ClickLine(row);
  ASSERT_EQ(W().txtGetIP()->text(), "010.077.000.050");
  // The new address is written unpadded; the datagram below carries it as bytes either way.
  W().txtGetIP()->setText("192.168.1.20");
  W().txtGetMask()->setText("255.255.255.0");
  W().txtGetMAC()->setText("00 11 22 AA BB CC");
  // Logs are cleared so the discovery request does not count in WaitForUdp and Received below.
  device.ClearLog();
  bystander.ClearLog();

  Click("buttonModify");

  ASSERT_TRUE(device.WaitForUdp(1, 2s));
  const auto changes = Received(device, "QK CHANG IP ");
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].to_address, "10.77.0.50");
  EXPECT_EQ(changes[0].from_port, 1260);
  // The layout is 12 bytes of "QK CHANG IP ", 4 IP bytes, a space, 4 mask bytes, a space and 6 MAC
  // bytes: 12+4+1+4+1+6 = 28.
  ASSERT_EQ(changes[0].data.size(), 28u);
  EXPECT_EQ(Slice(changes[0].data, 12, 27), (Bytes{0xC0, 0xA8, 0x01, 0x14, 0x20, 0xFF, 0xFF, 0xFF, 0x00, 0x20, 0x00,
                                                   0x11, 0x22, 0xAA, 0xBB, 0xCC}));
  EXPECT_TRUE(Received(bystander, "QK CHANG IP ").empty()) << "a change for one device was broadcast";

  // Three seconds later the window asks again, once, and lists the new address.
  RunEventsFor(2500ms);
  // After 2.5 s there is no new discovery yet; the next 2 s must bring exactly one.
  EXPECT_TRUE(Received(device, "QK GET DEVICE").empty());
  ASSERT_TRUE(WaitUntil([&] { return Received(device, "QK GET DEVICE").size() == 1; }, 2s));
  ASSERT_TRUE(WaitForLines(2));
  RunEventsFor(200ms);
  const auto lines = Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), Line("192.168.001.020", "255.255.255.000", "00 11 22 AA BB CC")),
            lines.end());
  // A further 3.5 s with no second request shows the refresh fires once, not every three seconds.
  RunEventsFor(3500ms);
  EXPECT_EQ(Received(device, "QK GET DEVICE").size(), 1u);
}

TEST_F(DeviceWindowLan, ChangeIpWithoutASelectedLineIsBroadcast) {
  SimulatedDevice device;
  ASSERT_TRUE(device.Started()) << device.Error();
  // Only three parts are typed, so the missing fourth octet is sent as 0, giving 10 0 0 0 at bytes
  // 12–15.
  W().txtGetIP()->setText("10.0.0");
  Click("buttonModify");
  ASSERT_TRUE(device.WaitForUdp(1, 2s));
  const auto changes = Received(device, "QK CHANG IP ");
  ASSERT_EQ(changes.size(), 1u);
  // No line is selected, so the change goes to the broadcast address.
  EXPECT_EQ(changes[0].to_address, "255.255.255.255");
  EXPECT_EQ(Slice(changes[0].data, 12, 15), (Bytes{10, 0, 0, 0}));
}

TEST_F(DeviceWindowLan, ServiceModeSendsChangeMacAndJtagAsBroadcasts) {
  SimulatedDevice device;
  ASSERT_TRUE(device.Started()) << device.Error();
  // The change-MAC and JTAG buttons are used only after the phrase and a code have opened service
  // mode.
  EnterServiceMode("qqq.vx.zrp.kj", "marvot");
  W().txtGetMAC()->setText("12 34 56 78 9A BC");
  W().txtGetMask()->setText("255.255.255.0");

  Click("buttonModifyMAC");
  ASSERT_TRUE(device.WaitForUdp(1, 2s));
  const auto changes = Received(device, "QK CHANG MAC ");
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].to_address, "255.255.255.255");
  // The layout is 13 bytes of "QK CHANG MAC ", 6 new MAC bytes, a space, 4 mask bytes, a space and
  // 6 old MAC bytes: 13+6+1+4+1+6 = 31.
  ASSERT_EQ(changes[0].data.size(), 31u);
  // New MAC 00 01 56 78 9A BC, the mask, and six 0 bytes from the old-MAC text "MAC".
  EXPECT_EQ(Slice(changes[0].data, 13, 30), (Bytes{0x00, 0x01, 0x56, 0x78, 0x9A, 0xBC, 0x20, 0xFF, 0xFF, 0xFF, 0x00,
                                                   0x20, 0, 0, 0, 0, 0, 0}));

  Click("lbJTAG");
  // WaitForUdp counts every datagram received, so 2 means the JTAG send after the MAC change.
  ASSERT_TRUE(device.WaitForUdp(2, 2s));
  const auto jtag = Received(device, "QK JTAG");
  ASSERT_EQ(jtag.size(), 1u);
  // The JTAG request is the bare seven-byte text with nothing after it.
  EXPECT_EQ(jtag[0].data, (Bytes{'Q', 'K', ' ', 'J', 'T', 'A', 'G'}));
  EXPECT_EQ(jtag[0].to_address, "255.255.255.255");
}

TEST_F(DeviceWindowLan, ShortRecordAddsNoLineButReselectsLongRecordIsListed) {
  // These records are longer than the 16-byte layout; the expected lines show that the extra bytes
  // are ignored.
  SimulatedDevice longer(Devices({"0000000000A1/10.0.0.1/255.0.0.0", "0000000000A2/10.0.0.2/255.0.0.0"},
                                 {"--record-size", "20"}));
  // These 15-byte records are one byte short of a full record and arrive 700 ms later.
  SimulatedDevice shorter(Devices({"0000000000B1/10.0.0.3/255.0.0.0"}, {"--record-size", "15", "--delay-ms", "700"}));
  ASSERT_TRUE(longer.Started()) << longer.Error();
  ASSERT_TRUE(shorter.Started()) << shorter.Error();
  Click("buttonGet");
  ASSERT_TRUE(WaitForLines(2));
  // Chosen by the program, not the user (whose choice reads keep).
  W().listIP()->SetListIndex(1);
  // The IP box is changed, so the refill below visibly overwrites it.
  W().txtGetIP()->setText("010.000.000.002");
  // This is long enough for the short record delayed 700 ms to arrive and be read.
  RunEventsFor(1200ms);
  EXPECT_EQ(Lines(), (std::vector<std::string>{Line("010.000.000.001", "255.000.000.000", "00 00 00 00 00 A1"),
                                               Line("010.000.000.002", "255.000.000.000", "00 00 00 00 00 A2")}));
  EXPECT_EQ(W().listIP()->ListIndex(), 0);
  EXPECT_EQ(W().txtGetIP()->text(), "010.000.000.001");
}

// A late reply moves a selection back to the first line, as every read of a
// discovery does; but not a line the user chose: then it only adds its line.
TEST_F(DeviceWindowLan, ReplyWhileTheThirdLineIsSelected) {
  SimulatedDevice three(Devices({"0000000000C1/10.0.1.1/255.255.0.0", "0000000000C2/10.0.1.2/255.255.0.0",
                                 "0000000000C3/10.0.1.3/255.255.0.0"}));
  SimulatedDevice late(Devices({"0000000000D1/10.0.1.4/255.255.0.0"}, {"--delay-ms", "1200"}));
  ASSERT_TRUE(three.Started()) << three.Error();
  ASSERT_TRUE(late.Started()) << late.Error();
  for (const bool byUser : {false, true}) {
    Click("buttonGet");
    ASSERT_TRUE(WaitForLines(3));
    if (byUser) {
      ClickLine(2);
      ASSERT_EQ(W().txtGetMAC()->text(), "00 00 00 00 00 C3");
    } else {
      W().listIP()->SetListIndex(2);
    }
    // The late device answers 1200 ms after the request, within the 3 s wait.
    ASSERT_TRUE(WaitForLines(4, 3s));
    EXPECT_EQ(Lines().back(), Line("010.000.001.004", "255.255.000.000", "00 00 00 00 00 D1"));
    const std::string mac = byUser ? "00 00 00 00 00 C3" : "00 00 00 00 00 C1";
    EXPECT_EQ(W().listIP()->ListIndex(), byUser ? 2 : 0) << byUser;
    EXPECT_EQ(W().txtGetIP()->text().toStdString(), byUser ? "010.000.001.003" : "010.000.001.001") << byUser;
    EXPECT_EQ(W().txtGetMAC()->text().toStdString(), mac) << byUser;
    EXPECT_EQ(W().txtOldMAC()->text().toStdString(), mac) << byUser;
  }
}

// Sends one datagram from this namespace's own address to the window's port,
// as any host on the LAN could.
void SendStray(const Bytes& datagram) {
  // The datagram goes to the harness host's own address on port 1260, so it reaches the window's
  // socket with no device in between.
  net::UniqueFd fd(::socket(AF_INET, SOCK_DGRAM, 0));
  ASSERT_TRUE(fd.Valid());
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(1260);
  ASSERT_EQ(::inet_pton(AF_INET, test::kHostAddress, &to.sin_addr), 1);
  // The whole record must go out in one send, or the window would get a short record.
  ASSERT_EQ(::sendto(fd.Get(), datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to),
            static_cast<ssize_t>(datagram.size()));
}

// The user picks the second device and types its new address; a stray
// device record and a device answering 2.5 s late are listed, but the
// selection and the boxes stay: "Modify" changes the device the user chose.
TEST_F(DeviceWindowLan, StrayAndLateDatagramsLeaveTheUsersChoiceForModify) {
  SimulatedDevice::Options first = Devices({"001122000001/10.77.0.50/255.255.255.0"});
  first.address = "10.77.0.50";
  SimulatedDevice::Options second = Devices({"001122000002/10.77.0.51/255.255.255.0"});
  second.address = "10.77.0.51";
  SimulatedDevice one(first);
  SimulatedDevice two(second);
  SimulatedDevice late(Devices({"001122000003/10.77.0.52/255.255.255.0"}, {"--delay-ms", "2500"}));
  ASSERT_TRUE(one.Started()) << one.Error();
  ASSERT_TRUE(two.Started()) << two.Error();
  ASSERT_TRUE(late.Started()) << late.Error();
  // Timer2 is off for the whole test, and it is switched off again after Modify below.
  W().Timer2().SetEnabled(false);
  Click("buttonGet");
  ASSERT_TRUE(WaitForLines(2));
  const auto lines = Lines();
  const int chosen = lines[0].starts_with("010.077.000.051") ? 0 : 1;
  ASSERT_TRUE(lines[static_cast<std::size_t>(chosen)].starts_with("010.077.000.051"));
  ClickLine(chosen);
  // Selecting all and then typing replaces the padded text, as a user would.
  W().txtGetIP()->selectAll();
  Type(W().txtGetIP(), "10.77.0.99");
  ASSERT_EQ(W().txtGetIP()->text(), "10.77.0.99");

  SendStray({0x00, 0x11, 0x22, 0x00, 0x00, 0x01, 0, 0, 10, 77, 0, 50, 255, 255, 255, 0});
  // Four lines: the two replies, the stray record and the device answering 2.5 s late.
  ASSERT_TRUE(WaitForLines(4, 5s)) << "the stray datagram and the late answer are listed";
  RunEventsFor(200ms);
  EXPECT_EQ(Lines().back(), Line("010.077.000.052", "255.255.255.000", "00 11 22 00 00 03"));
  // The user's row, the typed IP and the chosen MAC all survive both arrivals.
  EXPECT_EQ(W().listIP()->ListIndex(), chosen);
  EXPECT_EQ(W().txtGetIP()->text(), "10.77.0.99");
  EXPECT_EQ(W().txtGetMAC()->text(), "00 11 22 00 00 02");
  one.ClearLog();
  two.ClearLog();

  Click("buttonModify");
  // Timer2 is turned off again right after Modify, so it stays off through the 200 ms wait and the
  // log checks.
  W().Timer2().SetEnabled(false);
  ASSERT_TRUE(two.WaitForUdp(1, 2s));
  const auto changes = Received(two, "QK CHANG IP ");
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].to_address, "10.77.0.51");
  // Bytes 12–15 hold the IP the user typed, and bytes 22–27 hold the MAC of the chosen second
  // device, not the stray record's 00 11 22 00 00 01.
  EXPECT_EQ(Slice(changes[0].data, 12, 15), (Bytes{10, 77, 0, 99}));
  EXPECT_EQ(Slice(changes[0].data, 22, 27), (Bytes{0x00, 0x11, 0x22, 0x00, 0x00, 0x02}));
  RunEventsFor(200ms);
  EXPECT_TRUE(Received(one, "QK CHANG IP ").empty()) << "the change went to the first device";
}

// The focus cycle from the IP box, by Tab.
std::vector<std::string> TabCycle(QWidget& window, QWidget* start) {
  std::vector<std::string> names;
  start->setFocus();
  QWidget* current = start;
  for (int i = 0; i < 20; ++i) {
    QTest::keyClick(current, Qt::Key_Tab);
    current = window.focusWidget();
    if (current == nullptr || current == start) break;
    names.push_back(current->objectName().toStdString());
  }
  return names;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

TEST_F(DeviceWindowLan, ServiceModeOpensWithTheLowerCasePhraseAndEachCode) {
  SimulatedDevice device;
  ASSERT_TRUE(device.Started()) << device.Error();
  const QSize start = W().size();
  const int startImage = W().Image1()->height();
  // Outside service mode, Tab never reaches the MAC box.
  EXPECT_FALSE(Contains(TabCycle(W(), W().txtGetIP()), "txtGetMAC"));
  // Each of the three codes must open service mode after the same lower-case phrase.
  for (const char* code : {"90361457", "quilb", "marvot"}) {
    EnterServiceMode("qqq.vx.zrp.kj", code);
    // Service mode sets the outer frame to 480 pixels high (7200/15) and the image to 445
    // (6675/15).
    EXPECT_EQ(W().frameGeometry().height(), 7200 / 15) << code;
    EXPECT_EQ(W().Image1()->height(), 6675 / 15) << code;
    // Both boxes are emptied, so neither the phrase nor the code stays in them.
    EXPECT_EQ(W().txtGetIP()->text(), "") << code;
    EXPECT_EQ(W().txtGetMask()->text(), "") << code;
    // Typing the phrase's letters masked both boxes; they stay masked.
    EXPECT_EQ(W().txtGetIP()->echoMode(), QLineEdit::Password) << code;
    const auto cycle = TabCycle(W(), W().txtGetIP());
    for (const char* name : {"txtGetMAC", "chkRandom", "buttonModifyMAC", "lbJTAG", "LumenButton2"}) {
      EXPECT_TRUE(Contains(cycle, name)) << name << " with " << code;
    }
    // LumenButton2 leaves service mode: the start size and image height come back, and the MAC row
    // drops out of the tab cycle.
    Click("LumenButton2");
    EXPECT_EQ(W().size(), start) << code;
    EXPECT_EQ(W().Image1()->height(), startImage) << code;
    EXPECT_FALSE(Contains(TabCycle(W(), W().txtGetIP()), "txtGetMAC")) << code;
  }
  RunEventsFor(200ms);
  // Opening and closing service mode must send nothing, not even the change-IP that Modify sends
  // otherwise.
  EXPECT_TRUE(device.ReceivedUdp().empty()) << "opening the service mode sent something";
}

TEST_F(DeviceWindowLan, CodeInAnotherCaseSendsChangeIpInstead) {
  SimulatedDevice device;
  ASSERT_TRUE(device.Started()) << device.Error();
  const QSize start = W().size();
  // With the phrase and code in upper case there is no service mode and the size stays; Modify
  // sends a change-IP instead.
  EnterServiceMode("QQQ.VX.ZRP.KJ", "QUILB");
  EXPECT_EQ(W().size(), start);
  ASSERT_TRUE(device.WaitForUdp(1, 2s));
  const auto changes = Received(device, "QK CHANG IP ");
  ASSERT_EQ(changes.size(), 1u);
  // Neither box holds an address, so IP bytes 12–15 and mask bytes 17–20 go out as zeros.
  EXPECT_EQ(Slice(changes[0].data, 12, 15), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(Slice(changes[0].data, 17, 20), (Bytes{0, 0, 0, 0}));
}

TEST_F(DeviceWindowLan, MaskingFollowsTheFirstCharacterUntilGetDevice) {
  Type(W().txtGetIP(), "q");
  EXPECT_EQ(W().txtGetIP()->echoMode(), QLineEdit::Normal);  // the box was empty at the key
  Type(W().txtGetIP(), "q");
  // The second key arrives while the box is non-empty, and both the IP and mask boxes switch to
  // masking.
  EXPECT_EQ(W().txtGetIP()->echoMode(), QLineEdit::Password);
  EXPECT_EQ(W().txtGetMask()->echoMode(), QLineEdit::Password);
  // The masking character, as the box's style reports it, is '*'.
  EXPECT_EQ(W().txtGetIP()->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, W().txtGetIP()), '*');
  // Get Device turns masking back off for both boxes.
  Click("buttonGet");
  EXPECT_EQ(W().txtGetIP()->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(W().txtGetMask()->echoMode(), QLineEdit::Normal);
}

TEST_F(DeviceWindowLan, DoubleClickOpensTheDevicePageThroughTheShell) {
  SimulatedDevice device(Devices({"001A2B030405/192.168.1.10/255.255.255.0"}));
  ASSERT_TRUE(device.Started()) << device.Error();
  Click("buttonGet");
  ASSERT_TRUE(WaitForLines(1));
  ui::ListBox* list = W().listIP();
  const QPoint at = list->ItemRect(0).center();
  // A single click first selects the row; the double click then acts on it.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  ASSERT_EQ(shell_.Requests().size(), 1u);
  EXPECT_EQ(shell_.Requests()[0].operation, "open");
  EXPECT_EQ(shell_.Requests()[0].file, "http://192.168.1.10");
  EXPECT_EQ(shell_.Requests()[0].parameters, "");
  EXPECT_EQ(shell_.Requests()[0].show_command, 5);
}

TEST_F(DeviceWindowLan, PortInUseSendsNothingReportsNothingAndRecovers) {
  SimulatedDevice device;
  ASSERT_TRUE(device.Started()) << device.Error();
  {
    // Holds port 1260 on every address with no reuse option set, so the window cannot bind it
    // while this scope lasts.
    net::UniqueFd blocker(::socket(AF_INET, SOCK_DGRAM, 0));
    ASSERT_TRUE(blocker.Valid());
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(1260);
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    ASSERT_EQ(::bind(blocker.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local), 0);

    // Discovery, change-IP and JTAG are each tried while the port is taken.
    Click("buttonGet");
    Click("buttonModify");
    Click("lbJTAG");
    RunEventsFor(500ms);
    EXPECT_TRUE(device.ReceivedUdp().empty());
    // No message box appears either: the failure is silent.
    EXPECT_TRUE(boxes_.AllShown().empty());
    EXPECT_EQ(W().listIP()->ListCount(), 0);
  }
  // The blocker is closed once its scope ends, and the same Get must then list a device; Timer2 is
  // turned off first.
  W().Timer2().SetEnabled(false);
  Click("buttonGet");
  EXPECT_TRUE(WaitForLines(1));
}

// 1,000 devices answer one discovery: the time from the click to the last
// listed line, and the program's peak memory.
TEST_F(DeviceWindowLan, ThousandDevicesAnswerOneDiscovery) {
  constexpr int kDevices = 1000;
  SimulatedDevice crowd(Devices({"020000000000/10.100.0.0/255.255.0.0"}, {"--count", std::to_string(kDevices)}));
  ASSERT_TRUE(crowd.Started()) << crowd.Error();
  auto* button = W().findChild<ui::ControlWidget*>("buttonGet");
  const auto sent = std::chrono::steady_clock::now();
  // A direct click without Click's double-click wait, so the timing starts at the send.
  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  ASSERT_TRUE(WaitUntil([&] { return W().listIP()->ListCount() >= kDevices; }, 20s))
      << W().listIP()->ListCount() << " of " << kDevices << " listed";
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  // The goal of 100 ms plus 1 ms per device is only printed, not asserted.
  std::printf("[ bench    ] %d devices listed %lld ms after the send (goal %d ms); peak memory %ld KiB\n", kDevices,
              static_cast<long long>(elapsed.count()), 100 + kDevices, usage.ru_maxrss);
  RecordProperty("listed_ms", static_cast<int>(elapsed.count()));
  RecordProperty("peak_kib", static_cast<int>(usage.ru_maxrss));
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kDevices));
  EXPECT_EQ(lines.front(), Line("010.100.000.000", "255.255.000.000", "02 00 00 00 00 00"));
  EXPECT_EQ(lines.back(), Line("010.100.003.231", "255.255.000.000", "02 00 00 00 03 E7"));
}

// Each line's address is above the one before: the lines are in the order
// the simulated devices sent them (counting up).
void ExpectAddressesRise(const std::vector<std::string>& lines) {
  std::uint32_t previous = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    unsigned a = 0, b = 0, c = 0, d = 0;
    ASSERT_EQ(std::sscanf(lines[i].c_str(), "%u.%u.%u.%u", &a, &b, &c, &d), 4) << lines[i];
    const std::uint32_t ip = (a << 24) | (b << 16) | (c << 8) | d;
    if (i > 0) {
      ASSERT_GT(ip, previous) << "line " << i << " out of order: " << lines[i];
    }
    previous = ip;
  }
}

// A burst of 10,000 answers: every datagram the socket got is listed, in the
// order the devices sent them, and the window goes on handling events.
TEST_F(DeviceWindowLan, TenThousandAnswersAreListedInOrder) {
  constexpr int kDevices = 10000;
  SimulatedDevice crowd(Devices({"030000000000/10.200.0.0/255.255.0.0"}, {"--count", std::to_string(kDevices)}));
  ASSERT_TRUE(crowd.Started()) << crowd.Error();
  int ticks = 0;
  QTimer ticker;
  // Counts 20 ms timer ticks to show the event loop kept running during the burst.
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
  ticker.start(20);
  // Starts discovery directly, without a click.
  W().Devices().GetDeviceClicked();
  int listed = -1;
  // Done once the count has stopped growing for a second.
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  // Ten 100 ms rounds with an unchanged, non-zero count end the wait; any growth resets the run.
  for (int stable = 0; stable < 10;) {
    RunEventsFor(100ms);
    const int now = W().listIP()->ListCount();
    stable = now == listed && now > 0 ? stable + 1 : 0;
    listed = now;
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no end to the listing";
  }
  std::printf("[ burst    ] %d of %d answers listed\n", listed, kDevices);
  // Part of the burst may be dropped before the socket reads it, so only more than half is
  // required; the lines that are listed must still be in order.
  EXPECT_GT(listed, kDevices / 2);
  ExpectAddressesRise(Lines());
  EXPECT_GT(ticks, 10) << "the timer did not run while the answers were listed";
}

// A flood of 5,000 records a second for three seconds, while a 10 ms timer
// notes the event loop's longest pause (printed; bench/flood_bench measures
// the full minute): every record the socket delivered is listed, in the
// order sent.
TEST_F(DeviceWindowLan, FloodIsListedWholeAndInOrder) {
  constexpr int kRate = 5000;
  // 15,000 records at 5,000 a second last three seconds.
  constexpr int kRecords = 3 * kRate;
  SimulatedDevice flood(Devices({"040000000000/10.128.0.0/255.192.0.0"},
                                {"--count", std::to_string(kRecords), "--rate", std::to_string(kRate)}));
  ASSERT_TRUE(flood.Started()) << flood.Error();
  // UDP counters before the flood; the differences below count what this flood delivered or
  // dropped, and a negative start value fails the test before anything is sent.
  const test::UdpCounters before = test::ReadUdpCounters();
  ASSERT_GE(before.delivered, 0);
  auto last = std::chrono::steady_clock::now();
  std::chrono::steady_clock::duration longest{};
  QTimer sampler;
  // Keeps the longest gap between 10 ms ticks, which is the longest the event loop was held up.
  QObject::connect(&sampler, &QTimer::timeout, [&] {
    const auto now = std::chrono::steady_clock::now();
    longest = std::max(longest, now - last);
    last = now;
  });
  sampler.start(10);

  W().Devices().GetDeviceClicked();
  long long delivered = 0;
  ASSERT_TRUE(WaitUntil(
      [&] {
        const test::UdpCounters now = test::ReadUdpCounters();
        delivered = now.delivered - before.delivered;
        // Stops once every record is counted as delivered or dropped, keeping the delivered count
        // for the checks below.
        return delivered + (now.dropped - before.dropped) >= kRecords;
      },
      30s))
      << delivered << " of " << kRecords << " records arrived";
  // Every delivered record must reach the list, not just most of them.
  ASSERT_TRUE(WaitUntil([&] { return W().listIP()->ListCount() >= delivered; }, 10s))
      << W().listIP()->ListCount() << " of " << delivered << " delivered records listed";
  RunEventsFor(300ms);
  std::printf("[ flood    ] %lld of %d records delivered, all listed; longest pause %lld ms\n", delivered, kRecords,
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(longest).count()));
  // Equality after a further 300 ms shows that no extra lines appeared either.
  EXPECT_EQ(W().listIP()->ListCount(), delivered);
  ExpectAddressesRise(Lines());
  EXPECT_EQ(Lines().front(), Line("010.128.000.000", "255.192.000.000", "04 00 00 00 00 00"));
}

}  // namespace
}  // namespace wl::app
