/*
 * Stands in for the device socket. Each setter, Connect, Close and SendData appends a line to
 * calls in order, and SendData copies the host and ports in force at that moment into sent.
 * GetData hands out queued datagrams oldest first. Connect jumps straight to stateAfterConnect,
 * and Close also empties the queue, so datagrams queued before a Close are never read.
 */
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "app/device_socket.h"

namespace wl::app::test {

// A socket control that records the calls made on it, sends nowhere and
// hands out the datagrams a test puts into its queue. A TCP socket sends
// only while connected.
class FakeDeviceSocket : public DeviceSocket {
 public:
  struct Sent {
    std::string remoteHost;
    std::int32_t remotePort;
    std::int32_t localPort;
    std::vector<std::uint8_t> bytes;
  };

  net::SocketState State() const override { return state; }
  void Close() override {
    calls.push_back("Close");
    state = net::SocketState::Closed;
    queue.clear();
  }
  void SetRemoteHost(const std::string& host) override {
    calls.push_back("RemoteHost=" + host);
    remoteHost = host;
  }
  void SetProtocol(net::SocketProtocol protocol) override {
    // The protocol is logged by its integer value.
    calls.push_back("Protocol=" + std::to_string(static_cast<int>(protocol)));
    this->protocol = protocol;
  }
  void SetRemotePort(std::int32_t port) override {
    calls.push_back("RemotePort=" + std::to_string(port));
    remotePort = port;
  }
  void SetLocalPort(std::int32_t port) override {
    calls.push_back("LocalPort=" + std::to_string(port));
    localPort = port;
  }
  void Connect() override {
    calls.push_back("Connect");
    state = stateAfterConnect;
  }
  // When canSend is false, the state moves to Error and nothing is recorded; a successful UDP send
  // leaves the state Open. A TCP send that is refused leaves the state unchanged.
  bool SendData(std::span<const std::uint8_t> data) override {
    calls.push_back("SendData");
    if (protocol == net::SocketProtocol::Tcp && state != net::SocketState::Connected) {
      return false;
    }
    if (!canSend) {
      state = net::SocketState::Error;
      return false;
    }
    if (protocol == net::SocketProtocol::Udp) {
      state = net::SocketState::Open;
    }
    sent.push_back({remoteHost, remotePort, localPort, {data.begin(), data.end()}});
    return true;
  }
  // Every call counts in reads, even with an empty queue. The output is cleared first, so a false
  // return leaves data empty.
  bool GetData(std::vector<std::uint8_t>& data) override {
    ++reads;
    data.clear();
    if (queue.empty()) {
      return false;
    }
    data = std::move(queue.front());
    queue.pop_front();
    return true;
  }

  net::SocketState state = net::SocketState::Closed;
  net::SocketProtocol protocol = net::SocketProtocol::Udp;
  // What Connect leads to (the outcome arrives at once).
  net::SocketState stateAfterConnect = net::SocketState::Connected;
  bool canSend = true;
  std::string remoteHost;
  std::int32_t remotePort = 0;
  std::int32_t localPort = 0;
  std::vector<std::string> calls;
  std::vector<Sent> sent;
  std::deque<std::vector<std::uint8_t>> queue;
  int reads = 0;
};

}  // namespace wl::app::test
