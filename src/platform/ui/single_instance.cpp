#include "platform/ui/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <unistd.h>

namespace wl::ui {
namespace {

constexpr int kConnectTimeoutMs = 1000;
constexpr qsizetype kMaxRequestBytes = 4096;

QString LockPath(const std::string& key) {
  QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (dir.isEmpty() || !QDir(dir).exists()) dir = QDir::tempPath();
  return dir + QLatin1Char('/') + QString::fromStdString(key) + QStringLiteral(".lock");
}

QString UserName() {
  QString user = qEnvironmentVariable("USER");
  if (user.isEmpty()) user = QString::number(::getuid());
  return user;
}

}  // namespace

SingleInstance::SingleInstance(std::string key, std::string title)
    : key_(std::move(key)), title_(std::move(title)) {}

SingleInstance::~SingleInstance() = default;

std::string SingleInstance::KeyFor(std::string_view title) {
  QByteArray seed = QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())).toUtf8();
  seed += '\n';
  seed += UserName().toUtf8();
  const QByteArray digest = QCryptographicHash::hash(seed, QCryptographicHash::Sha256).toHex().left(24);
  return "wirelark-" + digest.toStdString();
}

bool SingleInstance::PrevInstance() {
  if (answer_ < 0) {
    lock_ = std::make_unique<QLockFile>(LockPath(key_));
    lock_->setStaleLockTime(0);  // stale only when the holder's process is gone
    if (lock_->tryLock(0)) {
      answer_ = 0;
      ClaimAndListen();
    } else {
      // Only a lock held by a live process means another instance; a lock
      // that cannot be made at all must not keep the program from running.
      answer_ = lock_->error() == QLockFile::LockFailedError ? 1 : 0;
      lock_.reset();
    }
  }
  return answer_ == 1;
}

void SingleInstance::ClaimAndListen() {
  const QString name = QString::fromStdString(key_);
  QLocalServer::removeServer(name);  // we hold the lock: any socket file left is dead
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(name)) return;
  connect(server_.get(), &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadRequest(socket); });
      if (socket->bytesAvailable() > 0) ReadRequest(socket);
    }
  });
}

void SingleInstance::ReadRequest(QLocalSocket* socket) {
  if (socket->bytesAvailable() > kMaxRequestBytes) {
    socket->abort();
    return;
  }
  if (!socket->canReadLine()) return;
  const QByteArray line = socket->readLine(kMaxRequestBytes).trimmed();
  socket->disconnectFromServer();
  if (!title_.empty() && line.toStdString() == title_) emit activationRequested();
}

bool SingleInstance::Activate(std::string_view title) const {
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(key_));
  if (!socket.waitForConnected(kConnectTimeoutMs)) return false;
  QByteArray request(title.data(), static_cast<qsizetype>(title.size()));
  request += '\n';
  socket.write(request);
  const bool sent = socket.waitForBytesWritten(kConnectTimeoutMs);
  socket.disconnectFromServer();
  return sent;
}

}  // namespace wl::ui
