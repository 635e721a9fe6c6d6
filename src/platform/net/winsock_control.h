#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/net/ipv4_address.h"
#include "platform/net/socket_types.h"
#include "platform/net/unique_fd.h"

class QObject;
class QSocketNotifier;

namespace wl::net {

// The window's socket control: one UDP or TCP socket with the settings and
// events of the toolkit's socket control, on non-blocking POSIX sockets
// watched by the Qt event loop of the calling thread (a QCoreApplication must
// exist).
//
// UDP: the socket is bound to LocalPort by Bind or by the first SendData, with
// broadcast permission, without address reuse, and with a large receive
// buffer. Every datagram is read from the kernel as soon as it arrives into
// the control's own queue; each one then raises DataArrival once, from the
// event loop, and GetData hands out the oldest queued datagram whole. Close
// drops the queue. When the local port cannot be bound (for instance 1260 is
// in use), nothing is sent, the error handler (if any) hears AddressInUse,
// State becomes Error and stays there, refusing SendData, until Close.
//
// TCP: Connect to RemoteHost:RemotePort without blocking (Connecting, then
// Connected and the connect handler, or Error and the error handler when the
// connection is refused or the host unreachable); RemoteHost must be four
// decimal numbers, as names are not looked up. Nagle's delay is off, so each
// SendData leaves at once. Each read notification takes at most
// kStreamBytesPerNotification bytes from the kernel and goes back to the
// event loop; the notifier comes again while more wait. One DataArrival per
// burst of received bytes, with the number of buffered bytes: it is posted
// once the kernel holds no more of the burst (or the buffer is full, or the
// peer closes), and bytes read before it is delivered join it. GetData hands
// out everything buffered; when the peer closes, State becomes Closing and
// the close handler runs. Close works from any state.
//
// Handlers always run from the event loop, never inside a call of the
// control, so they may Close and reopen it; Close drops the events that are
// still pending.
class WinsockControl {
 public:
  using DataArrivalHandler = std::function<void(std::int32_t bytes_total)>;
  using ErrorHandler = std::function<void(std::int32_t number, const std::string& description)>;
  using EventHandler = std::function<void()>;

  // Queue limits; datagrams beyond them are dropped as a full socket would.
  static constexpr std::size_t kMaxQueuedDatagrams = 1 << 17;
  static constexpr std::size_t kMaxQueuedBytes = std::size_t{64} << 20;
  static constexpr int kReceiveBufferBytes = 4 << 20;
  // TCP bytes read per notification, so that a peer sending at full speed
  // cannot hold up the event loop.
  static constexpr std::size_t kStreamBytesPerNotification = std::size_t{256} << 10;

  WinsockControl();
  ~WinsockControl();
  WinsockControl(const WinsockControl&) = delete;
  WinsockControl& operator=(const WinsockControl&) = delete;

  SocketProtocol Protocol() const { return protocol_; }
  void SetProtocol(SocketProtocol protocol);  // only while closed
  const std::string& RemoteHost() const { return remote_host_; }
  void SetRemoteHost(std::string host);
  std::int32_t RemotePort() const { return remote_port_; }
  void SetRemotePort(std::int32_t port);
  std::int32_t LocalPort() const { return local_port_; }
  void SetLocalPort(std::int32_t port);  // only while closed
  SocketState State() const { return state_; }
  // Sender of the datagram that GetData handed out last (UDP), or the peer.
  std::string RemoteHostIP() const;
  // Size of the oldest queued datagram (UDP) or of the buffered bytes (TCP).
  std::int32_t BytesReceived() const;
  std::size_t QueuedDatagrams() const { return queue_.size(); }

  bool Bind();
  bool Bind(std::int32_t local_port);
  void Connect();
  void Close();
  // UDP: sends all bytes as one datagram to RemoteHost:RemotePort. TCP: queues
  // the bytes on the connection. False when nothing could be sent.
  bool SendData(std::span<const std::uint8_t> data);
  // Moves the oldest datagram (UDP) or every buffered byte (TCP) into data;
  // false and data empty when nothing is there.
  bool GetData(std::vector<std::uint8_t>& data);

  void SetDataArrivalHandler(DataArrivalHandler handler) { on_data_arrival_ = std::move(handler); }
  void SetErrorHandler(ErrorHandler handler) { on_error_ = std::move(handler); }
  void SetConnectHandler(EventHandler handler) { on_connect_ = std::move(handler); }
  void SetCloseHandler(EventHandler handler) { on_close_ = std::move(handler); }

 private:
  struct Datagram {
    std::vector<std::uint8_t> bytes;
    Ipv4Address sender;
  };

  bool OpenUdp();
  bool SendDatagram(std::span<const std::uint8_t> data);
  bool SendStream(std::span<const std::uint8_t> data);
  void OnReadable();
  void DrainDatagrams();
  void ReadStream();
  bool StreamBytesWaiting() const;
  void EndStreamBurst();
  void PostStreamArrival();
  void OnWritable();
  void FinishConnect();
  void FlushStream();
  void WatchSocket();
  void Fail(SocketError error, const std::string& description, bool enter_error_state);
  void Report(SocketError error, const std::string& description);
  void Post(std::function<void()> action);
  std::optional<Ipv4Address> RemoteAddress();

  SocketProtocol protocol_ = SocketProtocol::Tcp;
  std::string remote_host_;
  std::int32_t remote_port_ = 0;
  std::int32_t local_port_ = 0;
  SocketState state_ = SocketState::Closed;

  UniqueFd socket_;
  std::unique_ptr<QSocketNotifier> read_notifier_;
  std::unique_ptr<QSocketNotifier> write_notifier_;
  std::unique_ptr<QObject> context_;  // owns the queued events; they die with it
  std::uint64_t generation_ = 0;      // raised by Close: events of older sockets are dropped

  std::deque<Datagram> queue_;
  std::size_t queued_bytes_ = 0;
  std::vector<std::uint8_t> stream_in_;
  std::vector<std::uint8_t> stream_out_;
  bool stream_burst_open_ = false;     // bytes were read that no DataArrival announces yet
  bool stream_arrival_posted_ = false;  // a DataArrival for the stream is on its way
  std::optional<Ipv4Address> last_sender_;
  std::string resolved_text_;
  std::optional<Ipv4Address> resolved_;

  DataArrivalHandler on_data_arrival_;
  ErrorHandler on_error_;
  EventHandler on_connect_;
  EventHandler on_close_;
};

}  // namespace wl::net
