/*
 * Adapts the window's socket control to the DeviceSocket interface: every method passes its call
 * and arguments straight to the control and returns its result, with no state or checks of its
 * own.
 */
#pragma once
#include "app/device_socket.h"
#include "platform/net/winsock_control.h"

namespace wl::app {

// The device socket on the window's socket control.
class WinsockDeviceSocket final : public DeviceSocket {
 public:
  explicit WinsockDeviceSocket(net::WinsockControl& control) : control_(control) {}

  net::SocketState State() const override { return control_.State(); }
  void Close() override { control_.Close(); }
  void SetRemoteHost(const std::string& host) override { control_.SetRemoteHost(host); }
  void SetProtocol(net::SocketProtocol protocol) override { control_.SetProtocol(protocol); }
  void SetRemotePort(std::int32_t port) override { control_.SetRemotePort(port); }
  void SetLocalPort(std::int32_t port) override { control_.SetLocalPort(port); }
  void Connect() override { control_.Connect(); }
  bool SendData(std::span<const std::uint8_t> data) override { return control_.SendData(data); }
  bool GetData(std::vector<std::uint8_t>& data) override { return control_.GetData(data); }

 private:
  // A reference, so the control must outlive this object, which neither owns it nor closes it when
  // destroyed.
  net::WinsockControl& control_;
};

}  // namespace wl::app
