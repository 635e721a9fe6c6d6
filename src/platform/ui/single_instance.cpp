#include "platform/ui/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QSocketNotifier>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace wl::ui {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kConnectTimeoutMs = 1000;
constexpr std::size_t kMaxRequestBytes = 4096;
constexpr int kListenBacklog = 16;
// How long the accept rests when the process has no descriptor left.
constexpr int kAcceptPauseMs = 100;

QString UserName() {
  QString user = qEnvironmentVariable("USER");
  if (user.isEmpty()) user = QString::number(::getuid());
  return user;
}

// A directory that only this user can enter and change. The runtime
// directory may be reached through a link; the per-user directory in the
// shared temp folder must not be one, or another user could point it
// anywhere.
bool IsPrivateDirectory(const std::string& path, bool followLink) {
  struct stat status {};
  const int result = followLink ? ::stat(path.c_str(), &status) : ::lstat(path.c_str(), &status);
  return result == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & 077) == 0 &&
         ::access(path.c_str(), W_OK | X_OK) == 0;
}

std::string AbsoluteEnvironmentPath(const char* name) {
  const QString value = qEnvironmentVariable(name);
  return value.startsWith(QLatin1Char('/')) ? value.toStdString() : std::string();
}

std::optional<sockaddr_un> SocketAddress(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return std::nullopt;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

std::string SocketPath(const std::string& directory, const std::string& key) {
  return directory + "/" + key + ".socket";
}

enum class LockResult { Taken, Held, Unusable };

bool WaitFor(int fd, short events, Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  pollfd watch{fd, events, 0};
  return left > 0 && ::poll(&watch, 1, static_cast<int>(left)) == 1 && (watch.revents & events) != 0;
}

}  // namespace

// One client of the local socket, until it has sent its request or its time
// is up.
struct SingleInstance::Connection {
  net::UniqueFd fd;
  std::unique_ptr<QSocketNotifier> notifier;
  std::unique_ptr<QTimer> timeout;
  std::string request;
  Clock::time_point accepted;
};

SingleInstance::SingleInstance(std::string key, std::string title) : key_(std::move(key)), title_(std::move(title)) {
  acceptPause_.setSingleShot(true);
  connect(&acceptPause_, &QTimer::timeout, this, [this] {
    if (serverNotifier_) serverNotifier_->setEnabled(true);
  });
}

SingleInstance::~SingleInstance() = default;

std::string SingleInstance::KeyFor(std::string_view title) {
  QByteArray seed = QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())).toUtf8();
  seed += '\n';
  seed += UserName().toUtf8();
  const QByteArray digest = QCryptographicHash::hash(seed, QCryptographicHash::Sha256).toHex().left(24);
  return "wirelark-" + digest.toStdString();
}

std::optional<std::string> SingleInstance::PrivateDirectory() {
  if (const std::string runtime = AbsoluteEnvironmentPath("XDG_RUNTIME_DIR");
      !runtime.empty() && IsPrivateDirectory(runtime, true)) {
    return runtime;
  }
  std::string temp = AbsoluteEnvironmentPath("TMPDIR");
  if (temp.empty()) temp = "/tmp";
  const std::string own = temp + "/wirelark-" + std::to_string(::geteuid());
  ::mkdir(own.c_str(), 0700);  // when it exists already, it is checked like a new one
  if (IsPrivateDirectory(own, false)) return own;
  return std::nullopt;
}

bool SingleInstance::PrevInstance() {
  if (answer_ >= 0) return answer_ == 1;
  answer_ = 0;
  // Without a private directory the check cannot be trusted: run anyway.
  if (const std::optional<std::string> directory = PrivateDirectory()) {
    if (TakeLock(*directory)) {
      Listen(*directory);
    }
  }
  return answer_ == 1;
}

// True when the lock is ours now; answer_ becomes 1 when another instance
// holds it. A lock file that is not this user's regular file is removed (the
// directory is ours) and made anew.
bool SingleInstance::TakeLock(const std::string& directory) {
  const std::string path = directory + "/" + key_ + ".lock";
  for (int attempt = 0; attempt < 2; ++attempt) {
    net::UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    struct stat status {};
    const bool ours = fd.Valid() && ::fstat(fd.Get(), &status) == 0 && S_ISREG(status.st_mode) &&
                      status.st_uid == ::geteuid();
    if (!ours) {
      fd.Reset();
      if (attempt == 0 && ::unlink(path.c_str()) == 0) continue;
      return false;
    }
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0) {
      lock_ = std::move(fd);
      return true;
    }
    if (errno == EWOULDBLOCK) answer_ = 1;
    return false;
  }
  return false;
}

void SingleInstance::Listen(const std::string& directory) {
  const std::string path = SocketPath(directory, key_);
  const std::optional<sockaddr_un> address = SocketAddress(path);
  if (!address) return;
  ::unlink(path.c_str());  // we hold the lock: a socket file left behind is dead
  net::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd.Valid() || ::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
      ::listen(fd.Get(), kListenBacklog) != 0) {
    return;
  }
  server_ = std::move(fd);
  serverNotifier_ = std::make_unique<QSocketNotifier>(server_.Get(), QSocketNotifier::Read);
  connect(serverNotifier_.get(), &QSocketNotifier::activated, this, [this] { AcceptPending(); });
}

void SingleInstance::AcceptPending() {
  for (;;) {
    net::UniqueFd fd(::accept4(server_.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!fd.Valid()) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        // The pending connection stays in the queue and would wake us at once
        // again: rest, then go on listening.
        serverNotifier_->setEnabled(false);
        acceptPause_.start(kAcceptPauseMs);
      }
      return;
    }
    if (connections_.size() >= kMaxConnections) {
      const auto oldest = std::ranges::min_element(
          connections_, {}, [](const auto& entry) { return entry.second->accepted; });
      Drop(oldest->first);
    }
    const int id = fd.Get();
    auto connection = std::make_unique<Connection>();
    connection->fd = std::move(fd);
    connection->accepted = Clock::now();
    connection->notifier = std::make_unique<QSocketNotifier>(id, QSocketNotifier::Read);
    connect(connection->notifier.get(), &QSocketNotifier::activated, this, [this, id] { ReadRequest(id); });
    connection->timeout = std::make_unique<QTimer>();
    connection->timeout->setSingleShot(true);
    connect(connection->timeout.get(), &QTimer::timeout, this, [this, id] { Drop(id); });
    connection->timeout->start(kRequestTimeoutMs);
    connections_[id] = std::move(connection);
  }
}

void SingleInstance::ReadRequest(int fd) {
  const auto found = connections_.find(fd);
  if (found == connections_.end()) return;
  Connection& connection = *found->second;
  char buffer[kMaxRequestBytes];
  const ssize_t received = ::recv(fd, buffer, sizeof buffer, 0);
  if (received < 0 && (errno == EAGAIN || errno == EINTR)) return;
  if (received <= 0) {
    Drop(fd);
    return;
  }
  connection.request.append(buffer, static_cast<std::size_t>(received));
  const std::size_t end = connection.request.find('\n');
  if (end == std::string::npos) {
    if (connection.request.size() > kMaxRequestBytes) Drop(fd);
    return;
  }
  const QByteArray line = QByteArray::fromStdString(connection.request.substr(0, end)).trimmed();
  Drop(fd);
  if (!title_.empty() && line.toStdString() == title_) emit activationRequested();
}

// Closes the connection. Its notifier or timer may be the one whose signal
// runs now, so the connection is kept, silenced, until the next drop.
void SingleInstance::Drop(int fd) {
  const auto found = connections_.find(fd);
  if (found == connections_.end()) return;
  std::unique_ptr<Connection> connection = std::move(found->second);
  connections_.erase(found);
  connection->notifier->setEnabled(false);
  connection->timeout->stop();
  connection->fd.Reset();
  retired_.clear();
  retired_.push_back(std::move(connection));
}

bool SingleInstance::Activate(std::string_view title) const {
  const std::optional<std::string> directory = PrivateDirectory();
  if (!directory) return false;
  const std::optional<sockaddr_un> address = SocketAddress(SocketPath(*directory, key_));
  if (!address) return false;
  net::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd.Valid()) return false;
  const auto deadline = Clock::now() + std::chrono::milliseconds(kConnectTimeoutMs);
  // A full queue refuses with EAGAIN rather than waiting: try again.
  while (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
    if ((errno != EAGAIN && errno != EINTR) || Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::string request(title);
  request += '\n';
  std::size_t sent = 0;
  while (sent < request.size()) {
    const ssize_t written = ::send(fd.Get(), request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (written > 0) {
      sent += static_cast<std::size_t>(written);
    } else if ((written < 0 && errno != EAGAIN && errno != EINTR) || !WaitFor(fd.Get(), POLLOUT, deadline)) {
      return false;
    }
  }
  return true;
}

}  // namespace wl::ui
