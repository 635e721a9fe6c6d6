#pragma once
#include <QObject>
#include <QTimer>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/unique_fd.h"

class QSocketNotifier;

namespace wl::ui {

// The application object's view of other running copies of the program:
// whether an earlier instance runs, the application title, and activation of
// a running instance by its title.
//
// The first instance on a key holds a lock on "<key>.lock" and listens on the
// local socket "<key>.socket", both in a directory that only this user owns:
// the runtime directory when it is private to the user, else the per-user
// directory "wirelark-<uid>" in the temp folder, created with mode 0700 and
// used only while its owner and mode are still the user's. A later instance
// finds the lock held and can ask the holder, through the socket, to come to
// the front. A lock dies with its process, so a crashed instance leaves none.
// A lock file of another user is ignored; when no private directory can be
// had, the program runs without the check rather than refuse to start.
class SingleInstance final : public QObject {
  Q_OBJECT
 public:
  // Connections that send no request within this time are closed, and no
  // more than kMaxConnections wait at once: idle clients cannot use up the
  // descriptors or stop the server.
  static constexpr int kRequestTimeoutMs = 1000;
  static constexpr std::size_t kMaxConnections = 64;

  // key: see KeyFor. title: the application title, by which others activate us.
  SingleInstance(std::string key, std::string title);
  ~SingleInstance() override;

  // A key for this user and this application title, usable as a file and
  // socket name.
  static std::string KeyFor(std::string_view title);

  // The directory of the lock and the socket, or none when no place private
  // to this user can be had.
  static std::optional<std::string> PrivateDirectory();

  // True when an earlier instance holds the key. Asked first by an instance
  // that is free to run, it takes the key and starts listening. The answer is
  // settled by the first call.
  bool PrevInstance();

  const std::string& Title() const { return title_; }
  void SetTitle(std::string title) { title_ = std::move(title); }

  // Asks the instance that holds the key to come to the front if its title is
  // the given one. False when nothing could be asked (no running instance, no
  // connection); whether the other one agreed is not awaited.
  bool Activate(std::string_view title) const;

 signals:
  // Another instance asked for this one, by its current title.
  void activationRequested();

 private:
  struct Connection;

  bool TakeLock(const std::string& directory);
  void Listen(const std::string& directory);
  void AcceptPending();
  void ReadRequest(int fd);
  void Drop(int fd);

  std::string key_;
  std::string title_;
  net::UniqueFd lock_;
  net::UniqueFd server_;
  std::unique_ptr<QSocketNotifier> serverNotifier_;
  QTimer acceptPause_;  // the accept is paused while descriptors run out
  std::map<int, std::unique_ptr<Connection>> connections_;
  std::vector<std::unique_ptr<Connection>> retired_;
  int answer_ = -1;  // -1 not asked yet, 0 no earlier instance, 1 one runs
};

}  // namespace wl::ui
