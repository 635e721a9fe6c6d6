#pragma once
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>
#include <string>
#include <string_view>

namespace wl::ui {

// The application object's view of other running copies of the program:
// whether an earlier instance runs, the application title, and activation of
// a running instance by its title.
//
// The first instance on a key holds a lock file and listens on a local socket
// of the same name; a later one finds the lock held and can ask the holder,
// through the socket, to come to the front. A lock left by a crashed instance
// is stale (its process is gone) and is taken over.
class SingleInstance final : public QObject {
  Q_OBJECT
 public:
  // key: see KeyFor. title: the application title, by which others activate us.
  SingleInstance(std::string key, std::string title);
  ~SingleInstance() override;

  // A key for this user and this application title, usable as a file and
  // socket name.
  static std::string KeyFor(std::string_view title);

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
  void ClaimAndListen();
  void ReadRequest(class QLocalSocket* socket);

  std::string key_;
  std::string title_;
  std::unique_ptr<QLockFile> lock_;
  std::unique_ptr<QLocalServer> server_;
  int answer_ = -1;  // -1 not asked yet, 0 no earlier instance, 1 one runs
};

}  // namespace wl::ui
