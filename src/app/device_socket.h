#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/net/socket_types.h"

namespace wl::app {

// What the device exchange and the service panel use of the window's socket
// control.
class DeviceSocket {
 public:
  virtual ~DeviceSocket() = default;
  virtual net::SocketState State() const = 0;
  virtual void Close() = 0;
  virtual void SetRemoteHost(const std::string& host) = 0;
  virtual void SetProtocol(net::SocketProtocol protocol) = 0;
  virtual void SetRemotePort(std::int32_t port) = 0;
  virtual void SetLocalPort(std::int32_t port) = 0;
  // TCP: starts connecting to RemoteHost:RemotePort without waiting for the
  // outcome; State tells it.
  virtual void Connect() = 0;
  // False when nothing could be sent.
  virtual bool SendData(std::span<const std::uint8_t> data) = 0;
  // The oldest received datagram; false and data empty when there is none.
  virtual bool GetData(std::vector<std::uint8_t>& data) = 0;
};

}  // namespace wl::app
