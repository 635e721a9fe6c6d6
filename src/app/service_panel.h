#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "app/broadcast_view.h"
#include "app/device_exchange.h"
#include "app/device_socket.h"
#include "app/output_flag_sender.h"
#include "app/service_panel_view.h"

namespace wl::app {

// The hidden service panel: the TCP connection to port 102, the five frame
// senders, the replies that the receive path hands over and Timer1's socket
// state poll. One method per handler.
//
// A sender whose box text does not fit its frame (a bit text above 255, a
// flag that is no digit, fewer than two user-code numbers) has named its
// request and then sends nothing. A frame that cannot go out (no open
// connection) is not retried.
class ServicePanel {
 public:
  static constexpr std::int32_t kServicePort = 102;
  static constexpr gdi::Colour kConnectedColour = 0x00FF00;     // #00FF00
  static constexpr gdi::Colour kNotConnectedColour = 0x0000FF;  // #FF0000

  ServicePanel(BroadcastView& boxes, ServicePanelView& panel, DeviceSocket& socket, DeviceExchange& exchange,
               OutputFlagSender::TickSource ticks);
  ServicePanel(const ServicePanel&) = delete;
  ServicePanel& operator=(const ServicePanel&) = delete;

  void ConnectClicked();
  void GetIoClicked();
  void SetIoClicked();
  void SetHlClicked();
  void GetUserCodeClicked();
  void SetUserCodeClicked();
  void Timer1Fired();

  // A reply read while the last request was "GetUserCode" or "GetIO".
  void ReplyRead(const std::string& command, std::span<const std::uint8_t> reply);
  bool SendingOutputFlags() const { return outputFlags_.Busy(); }

 private:
  bool Send(std::span<const std::uint8_t> frame);

  BroadcastView& boxes_;
  ServicePanelView& panel_;
  DeviceSocket& socket_;
  DeviceExchange& exchange_;
  OutputFlagSender outputFlags_;
};

}  // namespace wl::app
