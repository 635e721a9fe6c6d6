// The main window's service panel against simulated devices, over UDP and
// over TCP to port 102, inside the lan harness's network namespaces. The
// panel's controls are invisible; the tests click them programmatically.
#include <unistd.h>

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/broadcast_controller.h"
#include "app/frm_broadcase.h"
#include "app/service_frames.h"
#include "app/service_panel.h"
#include "lan_harness.h"
#include "platform/ui/recording_message_boxes.h"
#include "platform/ui/single_instance.h"
#include "simulated_device.h"

namespace wl::app {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using test::LoggedDatagram;
using test::RunEventsFor;
using test::SimulatedDevice;

// The exact frames the Get I/O and Get UserCode buttons send, compared byte for byte with what the
// device logs.
const Bytes kGetIo{0x8F, 0x05, 0xB5, 0x00, 0x01, 0x4B, 0x01};
const Bytes kGetUserCode{0x8F, 0x05, 0xB6, 0x00, 0x01, 0x48, 0xFF};
// The button colours Timer1 paints: green while connected, red otherwise.
const QColor kGreen(0x00, 0xFF, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);

// Pumps the Qt event loop until the condition holds or the timeout passes, so replies and timer
// ticks are handled while waiting.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 5s) {
  return test::RunEventsUntil(condition, timeout);
}

template <std::size_t N>
Bytes AsBytes(const std::array<std::uint8_t, N>& frame) {
  return Bytes(frame.begin(), frame.end());
}

// The service frames (first byte 0x8F) a device received over UDP.
std::vector<LoggedDatagram> UdpFrames(const SimulatedDevice& device) {
  std::vector<LoggedDatagram> frames;
  for (LoggedDatagram& d : device.ReceivedUdp()) {
    if (!d.data.empty() && d.data[0] == 0x8F) frames.push_back(std::move(d));
  }
  return frames;
}

// Every byte a device received over its TCP connections, in order.
Bytes TcpStream(const SimulatedDevice& device) {
  Bytes stream;
  for (const LoggedDatagram& d : device.Received()) {
    if (d.kind == LoggedDatagram::Kind::Tcp) stream.insert(stream.end(), d.data.begin(), d.data.end());
  }
  return stream;
}

Bytes Concat(const std::vector<Bytes>& frames) {
  Bytes all;
  for (const Bytes& frame : frames) all.insert(all.end(), frame.begin(), frame.end());
  return all;
}

// Builds the eight frames Set H/L should send, channel ch taking the digit flags[ch-1]. For
// example, "10000001" gives flag 1 to channels 1 and 8 and flag 0 to the rest. flags must hold at
// least eight digits.
std::vector<Bytes> SetHlFrames(const std::string& flags) {
  std::vector<Bytes> frames;
  for (std::size_t ch = 1; ch <= 8; ++ch) {
    frames.push_back(AsBytes(BuildSetHlFrame(static_cast<std::uint8_t>(ch), static_cast<std::uint8_t>(flags[ch - 1] - '0'))));
  }
  return frames;
}

// The device's address with blanks for dots, as the connect reads it.
std::string WithBlanks(std::string address) {
  std::ranges::replace(address, '.', ' ');
  return address;
}

class ServicePanelLan : public testing::Test {
 protected:
  void SetUp() override {
    // The simulated devices exist only inside the harness's isolated network, so the test stops
    // anywhere else.
    ASSERT_TRUE(test::InIsolatedNetwork()) << "network tests run only in the harness";
    // The process id plus a counter that rises with each test gives every window its own
    // single-instance name. Neither an earlier test in this process nor another test process can
    // then hold that name.
    static int run = 0;
    instance_ = std::make_unique<ui::SingleInstance>(
        "wl-service-panel-test-" + std::to_string(::getpid()) + "-" + std::to_string(++run),
        std::string(kApplicationTitle));
    window_ = std::make_unique<FrmBroadcase>(boxes_, *instance_);
    window_->show();
    // Waits until the window is exposed, so every test starts on a shown window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }
  // The window, built over boxes_ and instance_, is destroyed first; window_ is declared last, so
  // default destruction keeps that order too.
  void TearDown() override { window_.reset(); }

  FrmBroadcase& W() { return *window_; }
  static void Click(QPushButton* button) { button->click(); }
  std::string Text(QLineEdit* box) { return box->text().toStdString(); }
  std::string Status() { return W().lblStatus()->text().toStdString(); }
  // Reads the Button role of cmdConnect's palette, where the state colour is painted.
  QColor ConnectColour() { return W().cmdConnect()->palette().color(QPalette::Button); }
  // Timer1's next two ticks show the state and colour.
  bool WaitForStatus(const std::string& status, std::chrono::milliseconds timeout = 5s) {
    return WaitUntil([&] { return Status() == status; }, timeout);
  }
  // A discovery, done once its answer is read: the first line then fills the IP box.
  void Discover(const SimulatedDevice& device) {
    // The IP box must be empty before the click: only its change to non-empty marks the answer as
    // read.
    W().Devices().GetDeviceClicked();
    ASSERT_TRUE(WaitUntil([&] { return !W().txtGetIP()->text().isEmpty(); })) << device.Address();
  }
  // Connect reads the IP box, so the address is written there first; Timer1 then reports the
  // resulting state.
  void Connect(const SimulatedDevice& device) {
    W().txtGetIP()->setText(QString::fromStdString(WithBlanks(device.Address())));
    Click(W().cmdConnect());
  }

  ui::RecordingMessageBoxes boxes_;
  std::unique_ptr<ui::SingleInstance> instance_;
  std::unique_ptr<FrmBroadcase> window_;
};

TEST_F(ServicePanelLan, UdpFramesAfterADiscoveryReadAndWriteTheDevice) {
  // --io 165 shows as 10100101 and --flags 15 as 00001111, since 165 = 0xA5 and 15 = 0x0F;
  // --user-code 12,34 shows as "12 34".
  SimulatedDevice device({.arguments = {"--io", "165", "--flags", "15", "--user-code", "12,34"}});
  ASSERT_TRUE(device.Started()) << device.Error();
  Discover(device);

  Click(W().cmdGetIO());
  ASSERT_TRUE(WaitUntil([&] { return Text(W().txtIO()) == "10100101"; })) << Text(W().txtIO());
  EXPECT_EQ(Text(W().txtHL()), "00001111");
  Click(W().cmdGetUserCode());
  ASSERT_TRUE(WaitUntil([&] { return Text(W().txtUserCode()) == "12 34"; })) << Text(W().txtUserCode());

  // The receive path reads a reply under the name of the last request, so
  // each request waits for its reply here.
  W().txtIO()->setText("11110000");
  Click(W().cmdSetIO());
  // Get I/O, Get UserCode and Set I/O make three service frames; the 300 ms that follow give Set
  // I/O's answer time to arrive and be dropped.
  ASSERT_TRUE(WaitUntil([&] { return UdpFrames(device).size() == 3; }));
  RunEventsFor(300ms);
  EXPECT_EQ(Text(W().txtIO()), "11110000") << "the answer to Set I/O is dropped";
  W().txtUserCode()->setText("7 200");
  Click(W().cmdSetUserCode());
  // Emptied after the click, so only the reply can put 7 200 back.
  W().txtUserCode()->clear();
  ASSERT_TRUE(WaitUntil([&] { return Text(W().txtUserCode()) == "7 200"; })) << "the answer reads as a user code";
  W().txtIO()->clear();
  Click(W().cmdGetIO());
  ASSERT_TRUE(WaitUntil([&] { return Text(W().txtIO()) == "11110000"; })) << Text(W().txtIO());
  EXPECT_EQ(Text(W().txtHL()), "00001111");
  Click(W().cmdGetUserCode());
  EXPECT_EQ(Text(W().txtUserCode()), "") << "Get UserCode empties the box first";
  ASSERT_TRUE(WaitUntil([&] { return Text(W().txtUserCode()) == "7 200"; })) << Text(W().txtUserCode());

  const auto frames = UdpFrames(device);
  const std::vector<Bytes> expected{kGetIo, kGetUserCode, AsBytes(BuildSetIoFrame(0xF0)),
                                    AsBytes(BuildSetUserCodeFrame(7, 200)), kGetIo, kGetUserCode};
  ASSERT_TRUE(WaitUntil([&] { return UdpFrames(device).size() == expected.size(); }));
  // Frame i must match the i-th request in click order, so any reordering or extra frame fails
  // here.
  for (std::size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(frames[i].data, expected[i]) << i;
    EXPECT_EQ(frames[i].to_address, "255.255.255.255") << "the socket as the discovery left it";
    EXPECT_EQ(frames[i].from_port, 1260);
  }
}

TEST_F(ServicePanelLan, SetHlSendsEightFramesMoreThanHundredMillisecondsApartWhileTheWindowGoesOn) {
  // The device starts at I/O 204 (11001100) and flags 126 (01111110), so final flags of 10000001
  // can only come from the Set H/L frames.
  SimulatedDevice device({.arguments = {"--io", "204", "--flags", "126"}});
  ASSERT_TRUE(device.Started()) << device.Error();
  Discover(device);
  W().txtHL()->setText("10000001");
  Click(W().cmdSetHL());
  // Waiting for three frames puts the next click in the middle of the eight-frame run, which
  // SendingOutputFlags confirms.
  ASSERT_TRUE(WaitUntil([&] { return UdpFrames(device).size() >= 3; }));
  ASSERT_TRUE(W().Panel().SendingOutputFlags());
  Click(W().cmdGetIO());  // runs between two flag frames; later answers then read as I/O replies
  // Eight frames more than 100 ms apart take over 700 ms, so this wait is given 10 s.
  ASSERT_TRUE(WaitUntil([&] { return !W().Panel().SendingOutputFlags(); }, 10s));
  // Answers to flag frames sent after Get I/O read as I/O replies, so the HL box ends on the
  // device's final flags while the I/O bits stay 11001100.
  ASSERT_TRUE(WaitUntil([&] { return Text(W().txtHL()) == "10000001"; })) << Text(W().txtHL());
  EXPECT_EQ(Text(W().txtIO()), "11001100");

  std::vector<LoggedDatagram> flagFrames;
  std::size_t getIoAt = 0;
  const auto frames = UdpFrames(device);
  // Separates out the Get I/O frame; getIoAt counts the flag frames that went out before it.
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (frames[i].data == kGetIo) {
      getIoAt = flagFrames.size();
    } else {
      flagFrames.push_back(frames[i]);
    }
  }
  ASSERT_EQ(flagFrames.size(), 8u);
  // At least three flag frames preceded the click, and fewer than eight means at least one
  // followed it.
  EXPECT_GE(getIoAt, 3u);
  EXPECT_LT(getIoAt, 8u) << "the Get I/O frame lies between two flag frames";
  const std::vector<Bytes> expected = SetHlFrames("10000001");
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(flagFrames[i].data, expected[i]) << i;
    if (i > 0) {
      // at_us is in microseconds, so 100000 is 100 ms.
      const long long gap = flagFrames[i].at_us - flagFrames[i - 1].at_us;
      EXPECT_GT(gap, 100000) << "frames " << i << " and " << i + 1 << " are " << gap << " us apart";
    }
  }
}

TEST_F(ServicePanelLan, TcpConnectionCarriesTheFramesAndTheStatePollShowsIt) {
  SimulatedDevice device({.arguments = {"--tcp-port", "102", "--tcp-service", "--io", "165", "--flags", "15"}});
  ASSERT_TRUE(device.Started()) << device.Error();
  // 600 ms lets Timer1 tick before any connect, so status 0 with red is the unconnected state.
  RunEventsFor(600ms);
  EXPECT_EQ(Status(), "0");
  EXPECT_EQ(ConnectColour(), kRed);

  Connect(device);
  // Status 7 with the green button is the connected state; Timer1 writes the socket state as a
  // number.
  ASSERT_TRUE(WaitForStatus("7")) << Status();
  EXPECT_EQ(ConnectColour(), kGreen);
  ASSERT_TRUE(device.WaitFor(LoggedDatagram::Kind::TcpAccept, 1, 5s));
  // The first entry the device logs is the accept, coming from the test host's address.
  const LoggedDatagram accepted = device.Received().front();
  EXPECT_EQ(accepted.from_address, test::kHostAddress);
  EXPECT_NE(accepted.from_port, 1260) << "LocalPort 0: any free port";

  Click(W().cmdGetIO());
  ASSERT_TRUE(WaitUntil([&] { return Text(W().txtIO()) == "10100101"; })) << Text(W().txtIO());
  EXPECT_EQ(Text(W().txtHL()), "00001111");
  W().txtHL()->setText("11000011");
  Click(W().cmdSetHL());
  ASSERT_TRUE(WaitUntil([&] { return !W().Panel().SendingOutputFlags(); }, 10s));
  Click(W().cmdGetIO());
  ASSERT_TRUE(WaitUntil([&] { return Text(W().txtHL()) == "11000011"; })) << Text(W().txtHL());

  // Over TCP the frames arrive as one stream, so the expected frames are joined and compared as
  // bytes: Get I/O, the eight Set H/L frames, then Get I/O.
  std::vector<Bytes> expected{kGetIo};
  for (const Bytes& frame : SetHlFrames("11000011")) expected.push_back(frame);
  expected.push_back(kGetIo);
  // Waits for at least the expected length, then compares exactly, so any extra bytes fail.
  ASSERT_TRUE(WaitUntil([&] { return TcpStream(device).size() >= Concat(expected).size(); }));
  EXPECT_EQ(TcpStream(device), Concat(expected));
  EXPECT_TRUE(UdpFrames(device).empty());

  // The next UDP command turns the socket back to UDP.
  Discover(device);
  // Status 1 with red is the state after the discovery has turned the socket back to UDP.
  ASSERT_TRUE(WaitForStatus("1")) << Status();
  EXPECT_EQ(ConnectColour(), kRed);

  // Nothing of this showed the panel.
  for (QWidget* control : std::initializer_list<QWidget*>{W().cmdConnect(), W().lblStatus(), W().txtIO(),
                                                          W().cmdGetIO(), W().cmdSetIO(), W().txtHL(),
                                                          W().cmdSetHL(), W().txtUserCode(), W().cmdGetUserCode(),
                                                          W().cmdSetUserCode()}) {
    EXPECT_FALSE(control->isVisible()) << control->objectName().toStdString();
  }
}

TEST_F(ServicePanelLan, DeviceThatClosesTheConnectionLeavesItClosingUntilTheNextConnect) {
  SimulatedDevice device({.arguments = {"--tcp-port", "102", "--tcp-service", "--tcp-close-after", "1",
                                        "--user-code", "1,2"}});
  ASSERT_TRUE(device.Started()) << device.Error();
  Connect(device);
  ASSERT_TRUE(WaitForStatus("7")) << Status();
  Click(W().cmdGetUserCode());
  ASSERT_TRUE(WaitUntil([&] { return Text(W().txtUserCode()) == "1 2"; })) << Text(W().txtUserCode());
  // The device closed the connection after answering; the socket then stays at status 8 with red
  // until the next connect.
  ASSERT_TRUE(WaitForStatus("8")) << Status();
  EXPECT_EQ(ConnectColour(), kRed);

  Click(W().cmdGetIO());  // no connection: nothing goes out
  RunEventsFor(300ms);
  // Only the one Get UserCode frame ever reached the TCP stream.
  EXPECT_EQ(TcpStream(device), kGetUserCode);

  Connect(device);
  ASSERT_TRUE(WaitForStatus("7")) << Status();
  EXPECT_EQ(ConnectColour(), kGreen);
  // A second accept shows the reconnect opened a new connection.
  ASSERT_TRUE(device.WaitFor(LoggedDatagram::Kind::TcpAccept, 2, 5s));
}

TEST_F(ServicePanelLan, AddressesThatCannotBeConnectedEndInErrorAndTheWindowGoesOn) {
  SimulatedDevice device;  // no TCP listener: refused
  ASSERT_TRUE(device.Started()) << device.Error();
  Connect(device);
  // A refused connect ends in status 9 with red.
  ASSERT_TRUE(WaitForStatus("9")) << Status();
  EXPECT_EQ(ConnectColour(), kRed);
  W().txtHL()->setText("11111111");
  Click(W().cmdSetHL());
  Click(W().cmdGetIO());
  // With the socket in error, Set H/L's first frame cannot go out, so the run has already ended;
  // Get I/O sends nothing either.
  EXPECT_FALSE(W().Panel().SendingOutputFlags());

  // An empty, non-numeric or three-part address also ends in status 9.
  for (const char* address : {"", "abc", "10.77.0"}) {
    W().txtGetIP()->setText(address);
    Click(W().cmdConnect());
    EXPECT_TRUE(WaitForStatus("9")) << '"' << address << "\" gives " << Status();
  }

  // Nobody answers for this address on the LAN: connecting, then unreachable.
  W().txtGetIP()->setText("10.77.0.250");
  Click(W().cmdConnect());
  ASSERT_TRUE(WaitForStatus("6")) << Status();
  EXPECT_EQ(ConnectColour(), kRed);
  // Status 6 is shown while the connect waits and 9 only later, so this wait allows 15 s.
  ASSERT_TRUE(WaitForStatus("9", 15s)) << Status();

  Discover(device);
  // The discovery reached the device, but no service frame and no TCP byte ever did.
  EXPECT_TRUE(device.Received().size() >= 1);
  EXPECT_TRUE(UdpFrames(device).empty());
  EXPECT_TRUE(TcpStream(device).empty());
}

}  // namespace
}  // namespace wl::app
