#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/broadcast_view.h"
#include "app/delayed_reads.h"
#include "app/device_list_actions.h"
#include "app/device_socket.h"
#include "platform/ui/timer.h"

namespace wl::app {

// The window's UDP exchange with the devices: the discovery, the change-IP,
// change-MAC and JTAG commands, the single re-discovery after a change, the
// name of the last request and the receive path that turns device records
// into device lines.
class DeviceExchange {
 public:
  using ServiceReplyHandler = std::function<void(const std::string& command, std::span<const std::uint8_t> reply)>;

  static constexpr const char* kBroadcastHost = "255.255.255.255";
  static constexpr std::int32_t kDevicePort = 1250;
  static constexpr std::int32_t kLocalPort = 1260;
  static constexpr const char* kGetIp = "GetIP";

  // timer2: the re-discovery timer (3000 ms), disabled while idle.
  DeviceExchange(BroadcastView& view, DeviceSocket& socket, ui::Timer& timer2, DeviceListActions& list,
                 DelayedReads::TickSource ticks);
  DeviceExchange(const DeviceExchange&) = delete;
  DeviceExchange& operator=(const DeviceExchange&) = delete;

  // "Get Device": the discovery after showing both boxes plainly again.
  void GetDevice();
  // The discovery alone.
  void SendGetDevice();
  void ChangeIp();
  void ChangeMac();
  void SendJtag();
  void Timer2Fired();
  // One datagram has arrived; it is read once its wait is over.
  void DataArrived();
  // The user chose a line or typed into a box: until the next discovery,
  // reads add their lines but leave the selection and the boxes alone.
  void UserChose() { userChoseSinceDiscovery_ = true; }

  const std::string& Command() const { return command_; }
  void SetCommand(std::string command) { command_ = std::move(command); }
  // Replies read while the last request was "GetUserCode" or "GetIO".
  void SetServiceReplyHandler(ServiceReplyHandler handler) { serviceReply_ = std::move(handler); }

  // Closes an open socket (its unread datagrams are lost) and sets it for
  // UDP from local port 1260 to port 1250 of the broadcast address, or of
  // the device when one is given.
  void PrepareSocket(const std::optional<std::string>& device = std::nullopt);
  std::size_t PendingReads() const { return reads_.Pending(); }
  // The socket was closed and opened anew by someone else (the service
  // panel's connect): the pending reads' datagrams are gone.
  void SocketClosed() { reads_.SocketReopened(); }

 private:
  void Discover(bool showBoxesPlainly);
  void Send(std::span<const std::uint8_t> datagram);
  void ReadOne(bool datagramDropped);
  void ListDevice(std::span<const std::uint8_t> record);
  std::optional<std::string> SelectedDeviceIp() const;

  BroadcastView& view_;
  DeviceSocket& socket_;
  ui::Timer& timer2_;
  DeviceListActions& list_;
  std::string command_;
  ServiceReplyHandler serviceReply_;
  DelayedReads reads_;
  bool userChoseSinceDiscovery_ = false;
};

}  // namespace wl::app
