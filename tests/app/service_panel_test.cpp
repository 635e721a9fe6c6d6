/*
 * Unit tests for ServicePanel over the controller's fake view and socket. Each button click names
 * the request on the shared exchange, builds its frame from the panel boxes, and sends it or
 * nothing. Replies read through the controller fill the boxes according to the last request name.
 * PanelFixture builds the panel on the fixture's exchange and on a clock that reads the field now.
 * Set H/L's paced frames therefore advance only when a test raises now, while replies wait on the
 * real event loop. Further tests cover the TCP connect, senders without a connection and the
 * Timer1 state display.
 */
#include "app/service_panel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "controller_fixture.h"
#include "event_loop.h"
#include "fake_service_panel_view.h"

namespace wl::app {
namespace {

using test::RunFor;
using test::RunUntil;
using Bytes = std::vector<std::uint8_t>;

// The panel over the controller's fakes; the Set H/L waits run on a clock
// that the test moves, the receive path's on the real one.
struct PanelFixture : test::ControllerFixture {
  // The panel shares the controller's exchange, so a request name set by either side is the one
  // the receive path reads; the clock lambda reads now on every call.
  PanelFixture() : panel(view, panelView, socket, controller.Exchange(), [this] { return now; }) {}

  const std::string& Command() { return controller.Exchange().Command(); }
  std::vector<Bytes> SentBytes() const {
    std::vector<Bytes> frames;
    for (const auto& sent : socket.sent) frames.push_back(sent.bytes);
    return frames;
  }
  // One reply on the socket, read after the receive path's wait.
  void Reply(const Bytes& bytes) {
    socket.queue.push_back(bytes);
    controller.DataArrived();
    // PendingReads falls back to 0 once the receive path has read the queued bytes; if it never
    // does, the test fails here.
    ASSERT_TRUE(RunUntil([&] { return controller.Exchange().PendingReads() == 0; }));
  }

  // Start time for the Set H/L pacing; tests advance it in steps of 101 to pass the more-than-100
  // gap between frames.
  std::uint32_t now = 1000;
  test::FakeServicePanelView panelView;
  // Declared after panelView, so the view already exists when the constructor receives it.
  ServicePanel panel;
};

// Nine-byte I/O reply with the I/O bits at offset 5 and the output flags at offset 6; for example,
// IoReply(0xA5, 0x0F) shows as 10100101 and 00001111.
Bytes IoReply(std::uint8_t io, std::uint8_t flags) { return {0x8F, 0x07, 0xB5, 0x00, 0x01, io, flags, 0x00, 0x00}; }

// One button case: click is the member to call, boxes the texts before it, command the request
// name expected afterwards, and boxesAfter the texts expected after.
struct SenderCase {
  const char* name;
  std::function<void(ServicePanel&)> click;
  std::map<PanelBox, std::string> boxes;
  std::string command;
  std::optional<Bytes> frame;  // none: nothing is sent
  std::map<PanelBox, std::string> boxesAfter;
};

// Lets gtest print a case by its name rather than by its bytes.
void PrintTo(const SenderCase& c, std::ostream* os) { *os << c.name; }

class PanelSenders : public testing::TestWithParam<SenderCase> {};

TEST_P(PanelSenders, NameTheRequestAndSendTheirFrameOrNothing) {
  const SenderCase& c = GetParam();
  PanelFixture f;
  f.panelView.texts = c.boxes;
  // A different name is set first, so every case shows its click writing the name, even when
  // nothing is sent.
  f.controller.Exchange().SetCommand("GetIP");
  c.click(f.panel);
  EXPECT_EQ(f.Command(), c.command);
  if (c.frame) {
    EXPECT_EQ(f.SentBytes(), std::vector<Bytes>{*c.frame});
  } else {
    EXPECT_TRUE(f.socket.sent.empty());
  }
  EXPECT_EQ(f.panelView.texts, c.boxesAfter);
  // The senders change no socket setting.
  for (const std::string& call : f.socket.calls) EXPECT_EQ(call, "SendData");
}

const std::map<PanelBox, std::string> kFilled{
    {PanelBox::Io, "10100101"}, {PanelBox::OutputFlags, "10000001"}, {PanelBox::UserCode, "12 34"}};

std::map<PanelBox, std::string> FilledWith(PanelBox box, std::string text) {
  auto boxes = kFilled;
  boxes[box] = std::move(text);
  return boxes;
}

// Set UserCode names its request GetUserCode, so its answer reads as a user code. Get clicks empty
// the boxes they fill. Rejected input leaves every box as typed and sends nothing, yet still names
// the request. 10100101 is 0xA5, as in the Set I/O frame, and 12 34 appear as 0x0C and 0x22.
INSTANTIATE_TEST_SUITE_P(
    Clicks, PanelSenders,
    testing::Values(
        SenderCase{"GetIO", &ServicePanel::GetIoClicked, kFilled, "GetIO",
                   Bytes{0x8F, 0x05, 0xB5, 0x00, 0x01, 0x4B, 0x01},
                   {{PanelBox::Io, ""}, {PanelBox::OutputFlags, ""}, {PanelBox::UserCode, "12 34"}}},
        SenderCase{"GetUserCode", &ServicePanel::GetUserCodeClicked, kFilled, "GetUserCode",
                   Bytes{0x8F, 0x05, 0xB6, 0x00, 0x01, 0x48, 0xFF}, FilledWith(PanelBox::UserCode, "")},
        SenderCase{"SetIO", &ServicePanel::SetIoClicked, kFilled, "SetIO",
                   Bytes{0x8F, 0x06, 0xB5, 0x00, 0x02, 0xA5, 0xED, 0x49}, kFilled},
        SenderCase{"SetUserCode", &ServicePanel::SetUserCodeClicked, kFilled, "GetUserCode",
                   Bytes{0x8F, 0x09, 0xB6, 0x00, 0x02, 0x0C, 0x22, 0x22, 0x0C, 0x4B, 0x5F}, kFilled},
        SenderCase{"SetIOAbove255", &ServicePanel::SetIoClicked, FilledWith(PanelBox::Io, "11111112"), "SetIO",
                   std::nullopt, FilledWith(PanelBox::Io, "11111112")},
        SenderCase{"SetIOAllNines", &ServicePanel::SetIoClicked, FilledWith(PanelBox::Io, "9"), "SetIO",
                   std::nullopt, FilledWith(PanelBox::Io, "9")},
        SenderCase{"SetHLNonDigit", &ServicePanel::SetHlClicked, FilledWith(PanelBox::OutputFlags, "1000x001"),
                   "SetHL", std::nullopt, FilledWith(PanelBox::OutputFlags, "1000x001")},
        SenderCase{"SetHLShort", &ServicePanel::SetHlClicked, FilledWith(PanelBox::OutputFlags, "1010"), "SetHL",
                   std::nullopt, FilledWith(PanelBox::OutputFlags, "1010")},
        SenderCase{"SetUserCodeOneNumber", &ServicePanel::SetUserCodeClicked, FilledWith(PanelBox::UserCode, "12"),
                   "GetUserCode", std::nullopt, FilledWith(PanelBox::UserCode, "12")},
        SenderCase{"SetUserCodeEmpty", &ServicePanel::SetUserCodeClicked, FilledWith(PanelBox::UserCode, ""),
                   "GetUserCode", std::nullopt, FilledWith(PanelBox::UserCode, "")},
        SenderCase{"SetUserCodeAboveAByte", &ServicePanel::SetUserCodeClicked,
                   FilledWith(PanelBox::UserCode, "12 300"), "GetUserCode", std::nullopt,
                   FilledWith(PanelBox::UserCode, "12 300")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ServicePanel, SetHlSendsEightFramesWithTheClicksOfOtherButtonsBetweenThem) {
  PanelFixture f;
  f.panelView.texts[PanelBox::OutputFlags] = "10000001";
  f.panel.SetHlClicked();
  EXPECT_EQ(f.Command(), "SetHL");
  // Only the first of the eight flag frames leaves at the click itself.
  ASSERT_EQ(f.socket.sent.size(), 1u);
  // The click has returned: the window goes on while the frames wait.
  f.panel.GetIoClicked();
  ASSERT_EQ(f.socket.sent.size(), 2u);
  // The I/O reply arrives while the flag frames wait and fills both boxes as a Get I/O answer.
  f.Reply(IoReply(0xA5, 0x0F));
  EXPECT_EQ(f.panelView.texts[PanelBox::Io], "10100101");
  EXPECT_EQ(f.panelView.texts[PanelBox::OutputFlags], "00001111");
  EXPECT_EQ(f.socket.sent.size(), 2u) << "no flag frame before the ticks have moved on";
  // Each 101-step advance of the clock lets exactly one more flag frame go, so frames 2 to 8
  // follow one per step; sent then holds frame + 1 entries, counting the Get I/O.
  for (int frame = 2; frame <= 8; ++frame) {
    f.now += 101;
    ASSERT_TRUE(RunUntil([&] { return f.socket.sent.size() == static_cast<std::size_t>(frame) + 1; }));
  }
  std::vector<int> flags;
  for (std::size_t i = 0; i < f.socket.sent.size(); ++i) {
    if (i == 1) continue;  // the Get I/O frame
    // Each flag frame is 9 bytes, with its flag at offset 6.
    EXPECT_EQ(f.socket.sent[i].bytes.size(), 9u);
    flags.push_back(f.socket.sent[i].bytes[6]);
  }
  EXPECT_EQ(flags, (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(f.Command(), "GetIO") << "the name is set once, at the click";
}

TEST(ServicePanel, RepliesFillTheBoxesOnlyAsFarAsTheirBytesReach) {
  PanelFixture f;
  f.panelView.texts = kFilled;
  f.panel.GetUserCodeClicked();
  // A user-code reply needs both code bytes, at offsets 5 and 6; with only one, the emptied box
  // stays empty.
  f.Reply({0x8F, 0x07, 0xB6, 0x00, 0x01, 12});
  EXPECT_EQ(f.panelView.texts[PanelBox::UserCode], "") << "a 6-byte reply leaves the emptied box";
  f.Reply({0x8F, 0x07, 0xB6, 0x00, 0x01, 12, 34});
  EXPECT_EQ(f.panelView.texts[PanelBox::UserCode], "12 34");

  f.panel.GetIoClicked();
  // An I/O reply that ends before the flag byte fills the I/O box only; the flag box stays as Get
  // I/O emptied it.
  f.Reply({0x8F, 0x07, 0xB5, 0x00, 0x01, 0x81});
  EXPECT_EQ(f.panelView.texts[PanelBox::Io], "10000001");
  EXPECT_EQ(f.panelView.texts[PanelBox::OutputFlags], "");

  // Set UserCode's answer reads as a user-code reply; Set I/O's is dropped.
  f.panelView.texts[PanelBox::UserCode] = "7 8";
  f.panel.SetUserCodeClicked();
  f.Reply({0x8F, 0x07, 0xB6, 0x00, 0x02, 7, 8, 0, 0});
  EXPECT_EQ(f.panelView.texts[PanelBox::UserCode], "7 8");
  f.panel.SetIoClicked();
  f.Reply(IoReply(0xFF, 0xFF));
  f.panel.SetHlClicked();
  f.Reply(IoReply(0xFF, 0xFF));
  // Neither the Set I/O nor the Set H/L answer changed the boxes, and no reply reached the device
  // list.
  EXPECT_EQ(f.panelView.texts[PanelBox::Io], "10000001");
  EXPECT_EQ(f.panelView.texts[PanelBox::OutputFlags], "");
  EXPECT_TRUE(f.view.lines.empty());
}

TEST(ServicePanel, ConnectOpensTcpToPort102OfTheIpBoxAndDropsUnreadData) {
  PanelFixture f;
  f.controller.GetDeviceClicked();
  f.view.texts[EditBox::Ip] = "10 77 0 11";
  // A discovery answer is queued and announced, but its read is still pending when Connect runs.
  f.socket.queue.push_back(test::Record({0, 1, 2, 3, 4, 5}, {10, 0, 0, 1}, {255, 0, 0, 0}));
  f.controller.DataArrived();
  f.socket.calls.clear();
  f.socket.stateAfterConnect = net::SocketState::Connecting;
  f.panel.ConnectClicked();
  EXPECT_EQ(f.socket.calls, (std::vector<std::string>{"Close", "RemoteHost=10.77.0.11", "RemotePort=102",
                                                      "LocalPort=0", "Protocol=0", "Connect"}));
  // Connect discards the pending read: new data gets no read, and the old datagram never reaches
  // the device list.
  const int readsBefore = f.socket.reads;
  f.socket.queue.push_back({1, 2, 3});
  ASSERT_TRUE(RunUntil([&] { return f.controller.Exchange().PendingReads() == 0; }));
  EXPECT_EQ(f.socket.reads, readsBefore) << "the datagram of the old socket is gone; nothing new is read for it";
  EXPECT_TRUE(f.view.lines.empty());

  // A closed socket is not closed again.
  f.socket.state = net::SocketState::Closed;
  f.socket.calls.clear();
  f.panel.ConnectClicked();
  EXPECT_EQ(f.socket.calls.front(), "RemoteHost=10.77.0.11");
}

TEST(ServicePanel, SendersWithoutAConnectionSendNothingAndTheNextUdpCommandWorks) {
  PanelFixture f;
  f.panelView.texts = kFilled;
  // Every connect attempt ends in Error, so the senders below have no connection.
  f.socket.stateAfterConnect = net::SocketState::Error;
  f.panel.ConnectClicked();
  f.panel.GetIoClicked();
  f.panel.SetIoClicked();
  f.panel.GetUserCodeClicked();
  f.panel.SetUserCodeClicked();
  f.panel.SetHlClicked();
  EXPECT_TRUE(f.socket.sent.empty());
  EXPECT_FALSE(f.panel.SendingOutputFlags()) << "a flag frame that cannot go out ends the request";

  // The next discovery turns the socket back to UDP and sends its 13-byte frame.
  f.controller.GetDeviceClicked();
  ASSERT_EQ(f.socket.sent.size(), 1u);
  EXPECT_EQ(f.socket.protocol, net::SocketProtocol::Udp);
  EXPECT_EQ(f.socket.sent[0].bytes.size(), 13u);
}

TEST(ServicePanel, Timer1ShowsTheStateAndGreenOnlyWhenConnected) {
  PanelFixture f;
  // 255 is the red and 65280 (0xFF00) the green colour value; only Connected gets green.
  const std::pair<net::SocketState, gdi::Colour> cases[] = {
      {net::SocketState::Closed, 255},    {net::SocketState::Open, 255},      {net::SocketState::Connecting, 255},
      {net::SocketState::Connected, 65280}, {net::SocketState::Closing, 255}, {net::SocketState::Error, 255},
  };
  for (const auto& [state, colour] : cases) {
    f.socket.state = state;
    f.panel.Timer1Fired();
    // The status text is the state's integer value.
    EXPECT_EQ(f.panelView.status, std::to_string(static_cast<int>(state)));
    EXPECT_EQ(f.panelView.connectColour, colour) << f.panelView.status;
  }
}

}  // namespace
}  // namespace wl::app
