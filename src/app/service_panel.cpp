/*
 * Wires the service panel's buttons, timer and replies to the device socket and to the exchange
 * that remembers the last named command. Each click handler first names its command with
 * SetCommand, so that the exchange can route the reply back through ReplyRead, then builds its
 * frame from a panel box and sends it. Set H/L goes through OutputFlagSender, which paces the
 * eight frames and calls back into Send.
 */
#include "app/service_panel.h"

#include <algorithm>
#include <utility>

#include "app/service_frames.h"

namespace wl::app {
namespace {

constexpr const char* kGetIo = "GetIO";
constexpr const char* kSetIo = "SetIO";
constexpr const char* kSetHl = "SetHL";
constexpr const char* kGetUserCode = "GetUserCode";

}  // namespace

ServicePanel::ServicePanel(BroadcastView& boxes, ServicePanelView& panel, DeviceSocket& socket,
                           DeviceExchange& exchange, OutputFlagSender::TickSource ticks)
    : boxes_(boxes),
      panel_(panel),
      socket_(socket),
      exchange_(exchange),
      outputFlags_(std::move(ticks), [this](const SetHlFrame& frame) { return Send(frame); }) {
  // The handler captures this, so replies reach ReplyRead for as long as the exchange keeps the
  // handler.
  exchange_.SetServiceReplyHandler(
      [this](const std::string& command, std::span<const std::uint8_t> reply) { ReplyRead(command, reply); });
}

// The outcome is not awaited: Timer1 shows it.
void ServicePanel::ConnectClicked() {
  if (socket_.State() != net::SocketState::Closed) {
    socket_.Close();
  }
  // The exchange hears of the close even when the socket was closed already.
  exchange_.SocketClosed();
  std::string host = boxes_.Text(EditBox::Ip);
  // Blanks in the IP box stand for dots: "192 168 0 5" connects to 192.168.0.5.
  std::ranges::replace(host, ' ', '.');
  socket_.SetRemoteHost(host);
  socket_.SetRemotePort(kServicePort);
  socket_.SetLocalPort(0);
  socket_.SetProtocol(net::SocketProtocol::Tcp);
  socket_.Connect();
}

void ServicePanel::GetIoClicked() {
  exchange_.SetCommand(kGetIo);
  // The boxes are emptied before sending, so only a reply fills them again.
  panel_.SetText(PanelBox::Io, "");
  panel_.SetText(PanelBox::OutputFlags, "");
  Send(BuildGetIoFrame());
}

void ServicePanel::SetIoClicked() {
  exchange_.SetCommand(kSetIo);
  if (const std::optional<std::uint8_t> io = IoByte(panel_.Text(PanelBox::Io))) {
    Send(BuildSetIoFrame(*io));
  }
}

// The eight flags are read once, at the click: all eight fit their frames or
// none is sent.
void ServicePanel::SetHlClicked() {
  exchange_.SetCommand(kSetHl);
  if (const auto flags = OutputFlags(panel_.Text(PanelBox::OutputFlags))) {
    outputFlags_.Request(*flags);
  }
}

void ServicePanel::GetUserCodeClicked() {
  exchange_.SetCommand(kGetUserCode);
  panel_.SetText(PanelBox::UserCode, "");
  Send(BuildGetUserCodeFrame());
}

// Named "GetUserCode" so that the device's answer reads as a user-code reply.
void ServicePanel::SetUserCodeClicked() {
  exchange_.SetCommand(kGetUserCode);
  if (const auto numbers = UserCodeNumbers(panel_.Text(PanelBox::UserCode))) {
    Send(BuildSetUserCodeFrame((*numbers)[0], (*numbers)[1]));
  }
}

void ServicePanel::Timer1Fired() {
  // The status label shows the socket state's numeric value, not a name.
  panel_.SetStatus(std::to_string(static_cast<int>(socket_.State())));
  panel_.SetConnectBackColour(socket_.State() == net::SocketState::Connected ? kConnectedColour
                                                                              : kNotConnectedColour);
}

void ServicePanel::ReplyRead(const std::string& command, std::span<const std::uint8_t> reply) {
  // Set User Code's reply arrives under this name as well and is read like the get reply.
  if (command == kGetUserCode) {
    if (const std::optional<std::string> text = ReadUserCodeReply(reply)) {
      panel_.SetText(PanelBox::UserCode, *text);
    }
    return;
  }
  // Replies under any other command, such as SetIO or SetHL, leave the boxes as they are.
  if (command == kGetIo) {
    const IoReplyTexts texts = ReadIoReply(reply);
    if (texts.io) panel_.SetText(PanelBox::Io, *texts.io);
    if (texts.flags) panel_.SetText(PanelBox::OutputFlags, *texts.flags);
  }
}

bool ServicePanel::Send(std::span<const std::uint8_t> frame) { return socket_.SendData(frame); }

}  // namespace wl::app
