/*
 * Runs one UDP or TCP socket on non-blocking descriptors watched by two QSocketNotifiers. Read
 * events drain datagrams into queue_ or stream bytes into stream_in_. Write events finish a
 * pending connect or flush stream_out_. Every handler call goes through Post, which queues it on
 * context_ tagged with generation_, so Close drops events meant for an earlier socket. Fail closes
 * the descriptor and enters Error; Report only posts the error. Protocol and local port may change
 * only while Closed.
 */
#include "platform/net/winsock_control.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <QMetaObject>
#include <QObject>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace wl::net {
namespace {

// Large enough for any UDP datagram, so recvfrom never cuts one short. ReadStream reuses it as its
// read buffer.
constexpr std::size_t kMaxDatagram = 65536;
// Datagrams read per notification; the notifier fires again while more wait,
// so a flood cannot starve the rest of the event loop.
constexpr int kReadsPerNotification = 1024;

// EPIPE counts as ConnectionReset and ENOMEM as NoBufferSpace. Any unlisted errno becomes Other.
SocketError ErrorFromErrno(int error) {
  switch (error) {
    case EADDRINUSE: return SocketError::AddressInUse;
    case EADDRNOTAVAIL: return SocketError::AddressNotAvailable;
    case ENETUNREACH: return SocketError::NetworkUnreachable;
    case ECONNABORTED: return SocketError::ConnectionAborted;
    case ECONNRESET:
    case EPIPE: return SocketError::ConnectionReset;
    case ENOBUFS:
    case ENOMEM: return SocketError::NoBufferSpace;
    case ETIMEDOUT: return SocketError::TimedOut;
    case ECONNREFUSED: return SocketError::ConnectionRefused;
    case EHOSTUNREACH: return SocketError::HostUnreachable;
    case EMSGSIZE: return SocketError::MessageTooBig;
    case EINVAL: return SocketError::InvalidArgument;
    case EACCES: return SocketError::InvalidOperation;
    default: return SocketError::Other;
  }
}

std::string ErrnoText(int error) { return std::strerror(error); }

// Port 0 passes; bound as a local port, it lets the system choose one.
bool ValidPort(std::int32_t port) { return port >= 0 && port <= 65535; }

sockaddr_in SocketAddress(const Ipv4Address& address, std::int32_t port) {
  sockaddr_in in{};
  in.sin_family = AF_INET;
  in.sin_port = htons(static_cast<std::uint16_t>(port));
  in.sin_addr.s_addr = address.NetworkOrder();
  return in;
}

void AskForLargeReceiveBuffer(int fd, int bytes) {
  // The forced variant passes the system's limit when we may (CAP_NET_ADMIN).
  if (setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) != 0) {
    // The fallback's result is ignored, so the socket works with whatever buffer size the system
    // grants.
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
  }
}

}  // namespace

WinsockControl::WinsockControl() : context_(std::make_unique<QObject>()) {}

WinsockControl::~WinsockControl() {
  context_.reset();  // drops queued events before the handlers they call go away
  Close();
}

void WinsockControl::SetProtocol(SocketProtocol protocol) {
  // queue_, stream_in_ and the read path all depend on the protocol, so it is fixed while a socket
  // is open.
  if (state_ != SocketState::Closed) {
    Report(SocketError::InvalidOperation, "Invalid operation at current state");
    return;
  }
  protocol_ = protocol;
}

// No state check here: the new host takes effect at the next datagram, when RemoteAddress sees the
// changed text.
void WinsockControl::SetRemoteHost(std::string host) { remote_host_ = std::move(host); }

void WinsockControl::SetRemotePort(std::int32_t port) {
  if (!ValidPort(port)) {
    Report(SocketError::InvalidArgument, "Invalid argument");
    return;
  }
  // May change while open, since SendDatagram reads it again for every datagram.
  remote_port_ = port;
}

void WinsockControl::SetLocalPort(std::int32_t port) {
  if (state_ != SocketState::Closed) {
    Report(SocketError::InvalidOperation, "Invalid operation at current state");
    return;
  }
  if (!ValidPort(port)) {
    Report(SocketError::InvalidArgument, "Invalid argument");
    return;
  }
  local_port_ = port;
}

// Empty until GetData hands out a datagram or Connect creates a TCP socket.
std::string WinsockControl::RemoteHostIP() const { return last_sender_ ? last_sender_->ToString() : std::string{}; }

std::int32_t WinsockControl::BytesReceived() const {
  if (protocol_ == SocketProtocol::Udp) {
    // The oldest datagram's size, matching what the next GetData returns.
    return queue_.empty() ? 0 : static_cast<std::int32_t>(queue_.front().bytes.size());
  }
  return static_cast<std::int32_t>(stream_in_.size());
}

bool WinsockControl::Bind() { return Bind(local_port_); }

bool WinsockControl::Bind(std::int32_t local_port) {
  if (state_ != SocketState::Closed) {
    Report(SocketError::InvalidOperation, "Invalid operation at current state");
    return false;
  }
  if (!ValidPort(local_port)) {
    Report(SocketError::InvalidArgument, "Invalid argument");
    return false;
  }
  if (protocol_ != SocketProtocol::Udp) {
    Report(SocketError::WrongState, "Bind needs the UDP protocol");
    return false;
  }
  // Stored first because OpenUdp reads local_port_.
  local_port_ = local_port;
  return OpenUdp();
}

bool WinsockControl::OpenUdp() {
  // UniqueFd closes the descriptor on any early return before it moves into socket_.
  UniqueFd fd(::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd.Valid()) {
    const int error = errno;
    Fail(ErrorFromErrno(error), ErrnoText(error), true);
    return false;
  }
  const int on = 1;
  setsockopt(fd.Get(), SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  AskForLargeReceiveBuffer(fd.Get(), kReceiveBufferBytes);
  // An all-zero address binds every local interface.
  const sockaddr_in local = SocketAddress(Ipv4Address{}, local_port_);
  if (::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
    const int error = errno;
    Fail(ErrorFromErrno(error), error == EADDRINUSE ? "Address in use" : ErrnoText(error), true);
    return false;
  }
  // The state becomes Open only after bind succeeds. WatchSocket must run after socket_ is set,
  // since it watches socket_.Get().
  socket_ = std::move(fd);
  state_ = SocketState::Open;
  WatchSocket();
  return true;
}

void WinsockControl::WatchSocket() {
  // Old notifiers go first, so two never watch the same descriptor.
  read_notifier_.reset();
  write_notifier_.reset();
  read_notifier_ = std::make_unique<QSocketNotifier>(socket_.Get(), QSocketNotifier::Read);
  QObject::connect(read_notifier_.get(), &QSocketNotifier::activated, context_.get(), [this] { OnReadable(); });
  write_notifier_ = std::make_unique<QSocketNotifier>(socket_.Get(), QSocketNotifier::Write);
  // A writable socket would fire constantly, so writes are watched only while connecting or while
  // stream_out_ holds bytes.
  write_notifier_->setEnabled(false);
  QObject::connect(write_notifier_.get(), &QSocketNotifier::activated, context_.get(), [this] { OnWritable(); });
}

void WinsockControl::Close() {
  // Raising the generation first makes every event already posted for this socket a no-op.
  ++generation_;
  // Notifiers go before the descriptor, so none is left watching a closed one.
  read_notifier_.reset();
  write_notifier_.reset();
  socket_.Reset();
  queue_.clear();
  queued_bytes_ = 0;
  stream_in_.clear();
  stream_out_.clear();
  stream_burst_open_ = false;
  stream_arrival_posted_ = false;
  state_ = SocketState::Closed;
}

std::optional<Ipv4Address> WinsockControl::RemoteAddress() {
  // Resolves again only when the host text changed or no lookup has succeeded yet. A failed lookup
  // is retried on each send.
  if (!resolved_ || resolved_text_ != remote_host_) {
    resolved_text_ = remote_host_;
    resolved_ = ResolveHost(remote_host_);
  }
  return resolved_;
}

bool WinsockControl::SendData(std::span<const std::uint8_t> data) {
  if (protocol_ == SocketProtocol::Udp) {
    // The first UDP send binds the socket implicitly. After a failure the state stays Error, so
    // sends are refused until Close.
    if (state_ == SocketState::Closed && !OpenUdp()) {
      return false;
    }
    if (state_ != SocketState::Open) {
      Report(SocketError::WrongState, "Wrong protocol or connection state for the requested transaction or request");
      return false;
    }
    return SendDatagram(data);
  }
  if (state_ != SocketState::Connected) {
    Report(SocketError::WrongState, "Wrong protocol or connection state for the requested transaction or request");
    return false;
  }
  return SendStream(data);
}

bool WinsockControl::SendDatagram(std::span<const std::uint8_t> data) {
  if (remote_host_.empty()) {
    Report(SocketError::DestinationRequired, "Destination address required");
    return false;
  }
  const auto remote = RemoteAddress();
  if (!remote) {
    Report(SocketError::HostNotFound, "Authoritative answer: Host not found");
    return false;
  }
  const sockaddr_in to = SocketAddress(*remote, remote_port_);
  const ssize_t sent =
      ::sendto(socket_.Get(), data.data(), data.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  // A datagram leaves whole or not at all, so only a negative result needs handling.
  if (sent < 0) {
    const int error = errno;
    Report(ErrorFromErrno(error), ErrnoText(error));
    return false;
  }
  return true;
}

bool WinsockControl::SendStream(std::span<const std::uint8_t> data) {
  // Bytes the kernel cannot take now stay in stream_out_ for the write notifier.
  stream_out_.insert(stream_out_.end(), data.begin(), data.end());
  FlushStream();
  // Bytes that were only queued still count as sent; false means the flush failed and entered
  // Error.
  return state_ == SocketState::Connected;
}

void WinsockControl::FlushStream() {
  while (!stream_out_.empty()) {
    // MSG_NOSIGNAL turns a write to a closed peer into EPIPE instead of a SIGPIPE.
    const ssize_t sent = ::send(socket_.Get(), stream_out_.data(), stream_out_.size(), MSG_NOSIGNAL);
    if (sent < 0) {
      const int error = errno;
      if (error == EAGAIN || error == EWOULDBLOCK) {
        break;
      }
      if (error == EINTR) {
        continue;
      }
      stream_out_.clear();
      Fail(ErrorFromErrno(error), ErrnoText(error), true);
      return;
    }
    // With 10 bytes queued and 4 sent, 4 are erased and the loop retries the remaining 6.
    stream_out_.erase(stream_out_.begin(), stream_out_.begin() + sent);
  }
  if (write_notifier_) {
    write_notifier_->setEnabled(!stream_out_.empty());
  }
}

bool WinsockControl::GetData(std::vector<std::uint8_t>& data) {
  // Cleared first, so a false return leaves data empty.
  data.clear();
  if (protocol_ == SocketProtocol::Udp) {
    if (queue_.empty()) {
      return false;
    }
    Datagram oldest = std::move(queue_.front());
    queue_.pop_front();
    // Keeps queued_bytes_ equal to the queue's total, which DrainDatagrams checks against its
    // limit.
    queued_bytes_ -= oldest.bytes.size();
    last_sender_ = oldest.sender;
    data = std::move(oldest.bytes);
    return true;
  }
  if (stream_in_.empty()) {
    return false;
  }
  // data was just cleared, so the swap leaves stream_in_ empty.
  data.swap(stream_in_);
  return true;
}

void WinsockControl::Connect() {
  if (state_ != SocketState::Closed) {
    Report(SocketError::InvalidOperation, "Invalid operation at current state");
    return;
  }
  if (protocol_ != SocketProtocol::Tcp) {
    Report(SocketError::WrongState, "Connect needs the TCP protocol");
    return;
  }
  state_ = SocketState::ResolvingHost;
  // Numeric addresses only: a name lookup would hold up the window.
  const auto remote = ParseDottedDecimal(remote_host_);
  if (!remote) {
    // Fail leaves the state at Error, so a later Connect needs Close first.
    Fail(SocketError::HostNotFound, "Authoritative answer: Host not found", true);
    return;
  }
  state_ = SocketState::HostResolved;
  UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd.Valid()) {
    const int error = errno;
    Fail(ErrorFromErrno(error), ErrnoText(error), true);
    return;
  }
  // With port 0 there is no bind, and the system picks the local port.
  if (local_port_ != 0) {
    const sockaddr_in local = SocketAddress(Ipv4Address{}, local_port_);
    if (::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
      const int error = errno;
      Fail(ErrorFromErrno(error), ErrnoText(error), true);
      return;
    }
  }
  // Each SendData goes out at once: the service frames are small, and their
  // spacing is part of the protocol.
  const int on = 1;
  setsockopt(fd.Get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  const sockaddr_in to = SocketAddress(*remote, remote_port_);
  const int result = ::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&to), sizeof to);
  // EINPROGRESS means the connect goes on in the background; its outcome arrives as writability.
  if (result != 0 && errno != EINPROGRESS) {
    const int error = errno;
    Fail(ErrorFromErrno(error), ErrnoText(error), true);
    return;
  }
  socket_ = std::move(fd);
  last_sender_ = remote;
  state_ = SocketState::Connecting;
  WatchSocket();
  // Reads wait until the connection is made. Writability marks the end of the connect, whether it
  // succeeded or failed.
  read_notifier_->setEnabled(false);
  write_notifier_->setEnabled(true);
  // On immediate success the connect finishes here, but the connect handler is still posted, not
  // called.
  if (result == 0) {
    FinishConnect();
  }
}

void WinsockControl::OnWritable() {
  // The first writable event while Connecting means the connect attempt has ended.
  if (state_ == SocketState::Connecting) {
    FinishConnect();
    return;
  }
  FlushStream();
}

void WinsockControl::FinishConnect() {
  int error = 0;
  socklen_t length = sizeof error;
  // SO_ERROR holds the connect result. If getsockopt itself fails, its own errno is used instead.
  if (getsockopt(socket_.Get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
    error = errno;
  }
  if (error != 0) {
    write_notifier_->setEnabled(false);
    Fail(ErrorFromErrno(error), ErrnoText(error), true);
    return;
  }
  state_ = SocketState::Connected;
  read_notifier_->setEnabled(true);
  write_notifier_->setEnabled(!stream_out_.empty());
  Post([this] {
    if (on_connect_) {
      on_connect_();
    }
  });
}

void WinsockControl::OnReadable() {
  if (protocol_ == SocketProtocol::Udp) {
    DrainDatagrams();
  } else {
    ReadStream();
  }
}

void WinsockControl::DrainDatagrams() {
  std::vector<std::uint8_t> buffer(kMaxDatagram);
  // The loop is bounded; any datagrams left make the notifier fire again.
  for (int i = 0; i < kReadsPerNotification; ++i) {
    sockaddr_in from{};
    socklen_t from_length = sizeof from;
    const ssize_t received =
        ::recvfrom(socket_.Get(), buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &from_length);
    if (received < 0) {
      if (errno == EINTR) {
        continue;
      }
      return;  // EAGAIN: drained; anything else is a stray ICMP report, ignored for UDP
    }
    const auto size = static_cast<std::size_t>(received);
    // Over a limit, the datagram is still read and dropped, so the kernel buffer keeps draining;
    // it still uses up one read of this notification.
    if (queue_.size() >= kMaxQueuedDatagrams || queued_bytes_ + size > kMaxQueuedBytes) {
      continue;
    }
    queue_.push_back({std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + received),
                      Ipv4Address::FromNetworkOrder(from.sin_addr.s_addr)});
    queued_bytes_ += size;
    const auto bytes_total = static_cast<std::int32_t>(size);
    // Each datagram posts its own event carrying its own size.
    Post([this, bytes_total] {
      if (on_data_arrival_) {
        on_data_arrival_(bytes_total);
      }
    });
  }
}

// Reads at most kStreamBytesPerNotification; the notifier comes back while
// the kernel holds more. A burst's one DataArrival waits until the kernel
// has no more of it, so bytes that already wait when the control looks raise
// one DataArrival however many notifications it takes to read them.
void WinsockControl::ReadStream() {
  std::vector<std::uint8_t> buffer(kMaxDatagram);
  std::size_t budget = kStreamBytesPerNotification;
  bool dropped = false;
  while (budget > 0) {
    // Example: with a 256 KiB budget and a 64 KiB buffer, four full reads bring the budget to 0.
    const ssize_t received = ::recv(socket_.Get(), buffer.data(), std::min(buffer.size(), budget), 0);
    if (received < 0) {
      const int error = errno;
      if (error == EINTR) {
        continue;
      }
      if (error == EAGAIN || error == EWOULDBLOCK) {
        break;
      }
      // The burst is announced before the error is posted, so the DataArrival event comes first.
      EndStreamBurst();
      read_notifier_->setEnabled(false);
      Fail(ErrorFromErrno(error), ErrnoText(error), true);
      return;
    }
    if (received == 0) {
      EndStreamBurst();
      read_notifier_->setEnabled(false);
      // The descriptor stays open in Closing until the caller runs Close.
      state_ = SocketState::Closing;
      Post([this] {
        if (on_close_) {
          on_close_();
        }
      });
      return;
    }
    const auto size = static_cast<std::size_t>(received);
    budget -= size;
    // Dropped bytes still use up budget, and dropped forces the burst to end in this notification.
    if (stream_in_.size() + size > kMaxQueuedBytes) {
      dropped = true;  // the reader is not keeping up; bytes are dropped
      continue;
    }
    stream_in_.insert(stream_in_.end(), buffer.begin(), buffer.begin() + received);
    stream_burst_open_ = true;
  }
  // The burst stays open only when the budget ran out, nothing was dropped, and the kernel still
  // holds bytes.
  if (budget == 0 && !dropped && StreamBytesWaiting()) {
    return;  // the rest of the burst comes with the next notification
  }
  EndStreamBurst();
}

bool WinsockControl::StreamBytesWaiting() const {
  int waiting = 0;
  // If ioctl fails, no bytes count as waiting, so the burst ends.
  return ::ioctl(socket_.Get(), FIONREAD, &waiting) == 0 && waiting > 0;
}

void WinsockControl::EndStreamBurst() {
  if (!stream_burst_open_) {
    return;
  }
  stream_burst_open_ = false;
  // Posts only when bytes were read since the last announcement.
  PostStreamArrival();
}

// Bytes that come in before the event is delivered join the burst it
// announces.
void WinsockControl::PostStreamArrival() {
  if (stream_arrival_posted_) {
    return;
  }
  stream_arrival_posted_ = true;
  Post([this] {
    // Cleared before the handler runs, so the next burst posts a fresh event. Close also clears
    // it, because a dropped action never would.
    stream_arrival_posted_ = false;
    if (on_data_arrival_) {
      on_data_arrival_(static_cast<std::int32_t>(stream_in_.size()));
    }
  });
}

void WinsockControl::Fail(SocketError error, const std::string& description, bool enter_error_state) {
  if (enter_error_state) {
    // This may run inside a notifier's own signal: switch them off here and
    // let the next Close or open delete them.
    if (read_notifier_) {
      read_notifier_->setEnabled(false);
    }
    if (write_notifier_) {
      write_notifier_->setEnabled(false);
    }
    // Only the descriptor is closed here; the disabled notifiers remain until WatchSocket or
    // Close.
    socket_.Reset();
    state_ = SocketState::Error;
  }
  // Called alone, Report leaves the state unchanged, as the argument and state checks above do.
  Report(error, description);
}

void WinsockControl::Report(SocketError error, const std::string& description) {
  // Always from the event loop, so a handler may Close or reopen the socket.
  const auto number = static_cast<std::int32_t>(error);
  Post([this, number, description] {
    if (on_error_) {
      on_error_(number, description);
    }
  });
}

void WinsockControl::Post(std::function<void()> action) {
  // The generation when the event is posted; the action runs only if no Close has happened since.
  const std::uint64_t generation = generation_;
  // A queued invocation on context_ runs from the event loop, and destroying context_ discards any
  // that are still pending.
  QMetaObject::invokeMethod(
      context_.get(),
      [this, generation, action = std::move(action)] {
        if (generation == generation_) {
          action();
        }
      },
      Qt::QueuedConnection);
}

}  // namespace wl::net
