/*
 * Ties the window's view, socket and re-discovery timer to the device protocol. Each request
 * closes and resets the socket, then sends one datagram. A discovery also records its name, and
 * the change commands enable timer2, whose firing sends one more discovery and disables the timer.
 * Arrivals queue in DelayedReads, whose read step ReadOne passes replies to the service handler
 * or, during a discovery, turns them into device lines.
 */
#include "app/device_exchange.h"

#include "app/device_commands.h"
#include "app/device_record.h"
#include "app/text_fields.h"

namespace wl::app {
DeviceExchange::DeviceExchange(BroadcastView& view, DeviceSocket& socket, ui::Timer& timer2, DeviceListActions& list,
                               DelayedReads::TickSource ticks)
    : view_(view),
      socket_(socket),
      timer2_(timer2),
      list_(list),
      reads_(std::move(ticks), [this](bool dropped) { ReadOne(dropped); }) {}

void DeviceExchange::GetDevice() { Discover(true); }

void DeviceExchange::SendGetDevice() { Discover(false); }

void DeviceExchange::Discover(bool showBoxesPlainly) {
  // Clearing the flag lets the first listed line be selected again.
  userChoseSinceDiscovery_ = false;
  view_.ClearLines();
  if (showBoxesPlainly) {
    view_.SetPasswordChar(EditBox::Ip, '\0');
    view_.SetPasswordChar(EditBox::Mask, '\0');
  }
  command_ = kGetIp;
  PrepareSocket();
  view_.SetText(EditBox::Ip, "");
  view_.SetText(EditBox::Mask, "");
  view_.SetText(EditBox::Mac, "");
  Send(BuildDiscoveryCommand());
}

void DeviceExchange::ChangeIp() {
  // Aimed at the selected line's IP; with no selection the broadcast host stays.
  PrepareSocket(SelectedDeviceIp());
  Send(BuildChangeIpCommand(view_.Text(EditBox::Ip), view_.Text(EditBox::Mask), view_.Text(EditBox::Mac)));
  timer2_.SetEnabled(true);
}

void DeviceExchange::ChangeMac() {
  PrepareSocket();
  Send(BuildChangeMacCommand(view_.Text(EditBox::Mac), view_.Text(EditBox::Mask), view_.Text(EditBox::OldMac)));
  timer2_.SetEnabled(true);
}

void DeviceExchange::SendJtag() {
  PrepareSocket();
  Send(BuildJtagCommand());
}

void DeviceExchange::Timer2Fired() {
  SendGetDevice();
  timer2_.SetEnabled(false);
}

void DeviceExchange::DataArrived() { reads_.Arrived(); }

void DeviceExchange::PrepareSocket(const std::optional<std::string>& device) {
  if (socket_.State() != net::SocketState::Closed) {
    socket_.Close();
  }
  // Closing loses the unread datagrams, so the queued reads are marked and will read nothing.
  reads_.SocketReopened();
  // The broadcast host is set first and replaced only when a device is given.
  socket_.SetRemoteHost(kBroadcastHost);
  if (device) {
    socket_.SetRemoteHost(*device);
  }
  socket_.SetProtocol(net::SocketProtocol::Udp);
  socket_.SetRemotePort(kDevicePort);
  socket_.SetLocalPort(kLocalPort);
}

// The first "|" field of the selected line; none without a selected line.
std::optional<std::string> DeviceExchange::SelectedDeviceIp() const {
  const int selected = view_.SelectedLine();
  if (selected < 0) {
    return std::nullopt;
  }
  const std::string line = view_.Line(selected);
  if (line.empty()) {
    return std::nullopt;
  }
  // A line without "|" gives its whole text.
  return TrimBlanks(SplitText(line, '|').front());
}

void DeviceExchange::Send(std::span<const std::uint8_t> datagram) {
  // A socket that cannot be bound or send sends nothing; nothing is reported.
  socket_.SendData(datagram);
}

void DeviceExchange::ReadOne(bool datagramDropped) {
  std::vector<std::uint8_t> datagram;
  if (!datagramDropped) {
    // A dropped read leaves the datagram empty, which ListDevice rejects as shorter than a record.
    socket_.GetData(datagram);
  }
  if (command_ == "GetUserCode" || command_ == "GetIO") {
    if (serviceReply_) {
      serviceReply_(command_, datagram);
    }
    return;
  }
  // A change command leaves the name unchanged, so replies after it are still listed; any other
  // name set through SetCommand ignores replies.
  if (command_ != kGetIp) {
    return;
  }
  ListDevice(datagram);
  // A stray datagram or a late answer must not undo the user's choice: the
  // next "Modify" would then change another device.
  if (view_.LineCount() > 0 && !userChoseSinceDiscovery_) {
    view_.SelectLine(0);
    list_.ChooseSelectedLine();
  }
}

void DeviceExchange::ListDevice(std::span<const std::uint8_t> record) {
  if (std::optional<std::string> line = DeviceLine(record)) {
    view_.AddLine(*line);
  }
}

}  // namespace wl::app
