// Telling a running instance apart, activating it, and taking over the lock
// of one that is gone.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "platform/ui/single_instance.h"

namespace wl::ui {
namespace {

std::string Key(const char* name) {
  return "wirelark-test-" + std::to_string(QCoreApplication::applicationPid()) + "-" + name;
}

TEST(SingleInstanceTest, SecondCheckerOnOneKeySeesTheFirst) {
  SingleInstance first(Key("two"), "QK Wirelark");
  SingleInstance second(Key("two"), "QK Wirelark");
  EXPECT_FALSE(first.PrevInstance());
  EXPECT_TRUE(second.PrevInstance());
  EXPECT_FALSE(first.PrevInstance());  // settled by the first call
  SingleInstance other(Key("other"), "QK Wirelark");
  EXPECT_FALSE(other.PrevInstance());  // another key is another program
}

TEST(SingleInstanceTest, ActivationReachesTheHolderOnlyByItsTitle) {
  SingleInstance first(Key("activate"), "QK Wirelark");
  ASSERT_FALSE(first.PrevInstance());
  QSignalSpy activations(&first, &SingleInstance::activationRequested);
  SingleInstance second(Key("activate"), "QK Wirelark");
  ASSERT_TRUE(second.PrevInstance());

  EXPECT_TRUE(second.Activate("Some Other Title"));
  EXPECT_TRUE(second.Activate("QK Wirelark"));
  EXPECT_TRUE(activations.wait(3000));
  QCoreApplication::processEvents();
  EXPECT_EQ(activations.count(), 1);

  first.SetTitle("");  // a holder without a title is found by none
  EXPECT_TRUE(second.Activate(""));
  EXPECT_FALSE(activations.wait(300));
}

TEST(SingleInstanceTest, ActivateWithoutARunningInstanceFails) {
  SingleInstance lonely(Key("lonely"), "QK Wirelark");
  EXPECT_FALSE(lonely.Activate("QK Wirelark"));
}

TEST(SingleInstanceTest, LockOfAnEndedProcessIsTakenOver) {
  const std::string key = Key("stale");
  // A process that has ended: its id is free.
  QProcess ended;
  ended.start(QStringLiteral("true"));
  ASSERT_TRUE(ended.waitForFinished(5000));
  const qint64 deadPid = ended.processId() ? ended.processId() : 999999;

  const std::optional<std::string> dir = SingleInstance::PrivateDirectory();
  ASSERT_TRUE(dir.has_value());
  QFile lock(QString::fromStdString(*dir + "/" + key + ".lock"));
  ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
  lock.write(QByteArray::number(deadPid) + "\nwirelark\n" + QSysInfo::machineHostName().toUtf8() + "\n");
  lock.close();

  SingleInstance next(key, "QK Wirelark");
  EXPECT_FALSE(next.PrevInstance());
  SingleInstance after(key, "QK Wirelark");
  EXPECT_TRUE(after.PrevInstance());
}

TEST(SingleInstanceTest, KeysDependOnTheTitleAndAreFileNames) {
  const std::string a = SingleInstance::KeyFor("QK Wirelark");
  EXPECT_EQ(a, SingleInstance::KeyFor("QK Wirelark"));
  EXPECT_NE(a, SingleInstance::KeyFor("Other"));
  EXPECT_EQ(a.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-"), std::string::npos);
}

constexpr uid_t kOtherUser = 65534;  // nobody

// Runs a program as the other user (root switches to it with setpriv).
int RunAsOtherUser(const QStringList& program) {
  QStringList arguments{"--reuid=65534", "--regid=65534", "--clear-groups"};
  arguments += program;
  return QProcess::execute("setpriv", arguments);
}

// Points XDG_RUNTIME_DIR and TMPDIR somewhere else for one test and puts
// them back afterwards. The temp folder is shared and sticky like /tmp.
class PrivatePlaceTest : public ::testing::Test {
 public:
  void SetUp() override {
    saved_ = {{"XDG_RUNTIME_DIR", qgetenv("XDG_RUNTIME_DIR")}, {"TMPDIR", qgetenv("TMPDIR")}};
    ASSERT_TRUE(root_.isValid());
    ASSERT_EQ(::chmod(root_.path().toLocal8Bit().constData(), 0755), 0);
    ASSERT_TRUE(QDir(root_.path()).mkpath("tmp"));
    ASSERT_EQ(::chmod(Tmp().toLocal8Bit().constData(), 01777), 0);
    qputenv("TMPDIR", Tmp().toLocal8Bit());
    qunsetenv("XDG_RUNTIME_DIR");
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value.isNull()) qunsetenv(name);
      else qputenv(name, value);
    }
  }
  QString Tmp() const { return root_.path() + "/tmp"; }
  QString OwnDirectory() const { return Tmp() + "/wirelark-" + QString::number(::geteuid()); }
  // Another user can neither see nor change what this run keeps there.
  static bool OnlyOursIn(const QString& dir) {
    struct stat status {};
    return ::lstat(dir.toLocal8Bit().constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid() && (status.st_mode & 0777) == 0700;
  }

  QTemporaryDir root_;
  std::vector<std::pair<const char*, QByteArray>> saved_;
};

// A runtime directory that is not private to the user (another user's,
// open to others, missing, relative) is passed over for the per-user
// directory in the temp folder: one instance still sees the other.
TEST_F(PrivatePlaceTest, RuntimeDirectoryOnlyWhenPrivateElseTheUsersOwnDirectory) {
  struct Case {
    const char* name;
    std::function<QByteArray(const QString& base)> make;  // the value of XDG_RUNTIME_DIR
    bool runtimeUsed;
  };
  const std::vector<Case> cases = {
      {"private", [](const QString& base) { QDir().mkpath(base); ::chmod(base.toLocal8Bit(), 0700); return base.toLocal8Bit(); },
       true},
      {"unset", [](const QString&) { return QByteArray(); }, false},
      {"other user's",
       [](const QString& base) {
         QDir().mkpath(base);
         ::chmod(base.toLocal8Bit(), 0700);
         EXPECT_EQ(::chown(base.toLocal8Bit(), kOtherUser, kOtherUser), 0);
         return base.toLocal8Bit();
       },
       false},
      {"open to others", [](const QString& base) { QDir().mkpath(base); ::chmod(base.toLocal8Bit(), 0777); return base.toLocal8Bit(); },
       false},
      {"missing", [](const QString& base) { return base.toLocal8Bit(); }, false},
      {"relative", [](const QString&) { return QByteArray("run/user"); }, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    const QString base = root_.path() + "/runtime-" + QString::number(++n);
    const QByteArray runtime = c.make(base);
    if (runtime.isEmpty()) qunsetenv("XDG_RUNTIME_DIR");
    else qputenv("XDG_RUNTIME_DIR", runtime);
    const std::optional<std::string> dir = SingleInstance::PrivateDirectory();
    ASSERT_TRUE(dir.has_value()) << c.name;
    EXPECT_EQ(QString::fromStdString(*dir), c.runtimeUsed ? base : OwnDirectory()) << c.name;
    EXPECT_TRUE(OnlyOursIn(QString::fromStdString(*dir)) || c.runtimeUsed) << c.name;

    const std::string key = Key(c.name);
    SingleInstance first(key, "QK Wirelark");
    SingleInstance second(key, "QK Wirelark");
    EXPECT_FALSE(first.PrevInstance()) << c.name;
    EXPECT_TRUE(second.PrevInstance()) << c.name;
    EXPECT_TRUE(QFile::exists(QString::fromStdString(*dir + "/" + key + ".lock"))) << c.name;
  }
}

// When another user has taken the per-user directory's name (their own
// directory, or a link to a place of theirs), or the directory is open to
// others, there is no private place: the program starts, and writes nothing
// there.
TEST_F(PrivatePlaceTest, NoPrivatePlaceMeansStartAnyway) {
  struct Case {
    const char* name;
    std::function<void(PrivatePlaceTest&)> plant;
  };
  const std::vector<Case> cases = {
      {"other user's directory",
       [](PrivatePlaceTest& t) { ASSERT_EQ(RunAsOtherUser({"mkdir", "-m", "0700", t.OwnDirectory()}), 0); }},
      {"other user's link",
       [](PrivatePlaceTest& t) {
         ASSERT_TRUE(QDir().mkpath(t.root_.path() + "/theirs"));
         ASSERT_EQ(RunAsOtherUser({"ln", "-s", t.root_.path() + "/theirs", t.OwnDirectory()}), 0);
       }},
      {"own, open to others",
       [](PrivatePlaceTest& t) {
         ASSERT_TRUE(QDir().mkpath(t.OwnDirectory()));
         ::chmod(t.OwnDirectory().toLocal8Bit(), 0777);
       }},
  };
  for (const Case& c : cases) {
    QDir(OwnDirectory()).removeRecursively();
    QFile::remove(OwnDirectory());
    QDir(root_.path() + "/theirs").removeRecursively();
    c.plant(*this);
    EXPECT_FALSE(SingleInstance::PrivateDirectory().has_value()) << c.name;
    const std::string key = Key("planted");
    SingleInstance first(key, "QK Wirelark");
    SingleInstance second(key, "QK Wirelark");
    EXPECT_FALSE(first.PrevInstance()) << c.name;
    EXPECT_FALSE(second.PrevInstance()) << c.name << ": refused to start";
    EXPECT_FALSE(second.Activate("QK Wirelark")) << c.name;
    EXPECT_TRUE(QDir(OwnDirectory()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).isEmpty())
        << c.name;
    EXPECT_TRUE(QDir(root_.path() + "/theirs").isEmpty()) << c.name;
  }
}

bool LockedByOthers(const QString& path) {
  const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  ::close(fd);
  return locked;
}

// A lock file that is not the user's, even one that another user's process
// holds, does not count as a running instance; the program takes the name.
TEST_F(PrivatePlaceTest, LockFileOfAnotherUserIsIgnored) {
  const std::optional<std::string> dir = SingleInstance::PrivateDirectory();
  ASSERT_TRUE(dir.has_value());
  const std::string key = Key("foreign");
  const QString lockPath = QString::fromStdString(*dir + "/" + key + ".lock");
  for (const bool held : {false, true}) {
    QFile planted(lockPath);
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    planted.close();
    ASSERT_EQ(::chown(lockPath.toLocal8Bit(), kOtherUser, kOtherUser), 0);
    QProcess holder;
    if (held) {
      // The other user's process keeps its lock on the file for the test.
      ::chmod(dir->c_str(), 0711);
      holder.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", "flock", "-o", lockPath, "sleep", "30"});
      ASSERT_TRUE(holder.waitForStarted());
      for (int wait = 0; wait < 100 && !LockedByOthers(lockPath); ++wait) QThread::msleep(30);
      ASSERT_TRUE(LockedByOthers(lockPath));
      ::chmod(dir->c_str(), 0700);
    }
    {
      SingleInstance first(key, "QK Wirelark");
      EXPECT_FALSE(first.PrevInstance()) << "held: " << held;
      SingleInstance second(key, "QK Wirelark");
      EXPECT_TRUE(second.PrevInstance()) << "held: " << held;
      struct stat status {};
      ASSERT_EQ(::stat(lockPath.toLocal8Bit(), &status), 0);
      EXPECT_EQ(status.st_uid, ::geteuid());
    }
    holder.kill();
    holder.waitForFinished();
  }
}

// Opens connections to the socket and says nothing on them; exits 0 once the
// server has closed every one of them.
[[noreturn]] void FloodIdleConnections(const std::string& path, int count) {
  rlimit limit{};
  ::getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = limit.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &limit);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  std::vector<pollfd> open;
  for (int i = 0; i < count; ++i) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) ::_exit(100);
    open.push_back({fd, POLLIN, 0});
  }
  for (int round = 0; round < 200 && !open.empty(); ++round) {
    ::poll(open.data(), open.size(), 100);
    std::erase_if(open, [](const pollfd& p) {
      char byte;
      return (p.revents & (POLLIN | POLLHUP)) != 0 && ::recv(p.fd, &byte, 1, MSG_DONTWAIT) == 0;
    });
  }
  ::_exit(open.empty() ? 0 : 101);
}

// 1,100 clients that connect and say nothing, more than the descriptors the
// server may use: each is dropped after its second, and the server still
// answers an activation afterwards.
TEST_F(PrivatePlaceTest, IdleConnectionFloodIsDroppedAndTheServerListensOn) {
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit tight = saved;
  tight.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 512);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);

  const std::string key = Key("flood");
  SingleInstance server(key, "QK Wirelark");
  ASSERT_FALSE(server.PrevInstance());
  QSignalSpy activations(&server, &SingleInstance::activationRequested);
  const pid_t flood = ::fork();
  ASSERT_GE(flood, 0);
  if (flood == 0) FloodIdleConnections(*SingleInstance::PrivateDirectory() + "/" + key + ".socket", 1100);

  int status = 0;
  QElapsedTimer clock;
  clock.start();
  while (::waitpid(flood, &status, WNOHANG) == 0) {
    if (clock.elapsed() > 60000) {
      ::kill(flood, SIGKILL);
      ::waitpid(flood, &status, 0);
      FAIL() << "the idle connections were not all dropped";
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  ::setrlimit(RLIMIT_NOFILE, &saved);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "100: could not connect, 101: connections left open";

  SingleInstance second(key, "QK Wirelark");
  ASSERT_TRUE(second.PrevInstance());
  EXPECT_TRUE(second.Activate("QK Wirelark"));
  EXPECT_TRUE(activations.wait(5000));
}

}  // namespace
}  // namespace wl::ui
