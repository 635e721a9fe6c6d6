// Telling a running instance apart, activating it, and taking over the lock
// of one that is gone.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>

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

  QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (dir.isEmpty() || !QDir(dir).exists()) dir = QDir::tempPath();
  QFile lock(dir + QLatin1Char('/') + QString::fromStdString(key) + QStringLiteral(".lock"));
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

}  // namespace
}  // namespace wl::ui
