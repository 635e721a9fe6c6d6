/*
 * Tests how ServiceSettings finds and reads the service phrase and access codes from an ini file
 * under XDG_CONFIG_HOME. ServiceSettingsTest points that variable at a fresh temporary directory
 * in SetUp and restores it in TearDown. WriteIni places the file where Load looks, so each test
 * sees only the file it wrote. The cases cover built-in values, values from the file, parsing of
 * the code list and the kinds of file Load refuses, counting the lines it writes to standard
 * error.
 */
#include "app/service_settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace wl::app {
namespace {

using Codes = std::vector<std::string>;

// The test program points XDG_CONFIG_HOME at a directory of its own; the file
// is looked for there.
TEST(ServiceSettingsLocationTest, FileIsUnderTheXdgConfigDirectory) {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  ASSERT_NE(xdg, nullptr);
  // The user-scope ini path QSettings builds is the reference that FilePath must equal.
  const QSettings file(QSettings::IniFormat, QSettings::UserScope, "Wirelark", "Wirelark");
  EXPECT_EQ(file.fileName(), QString::fromLocal8Bit(xdg) + "/Wirelark/Wirelark.ini");
  EXPECT_EQ(QString::fromStdString(ServiceSettings::FilePath()), file.fileName());
}

// Writes Wirelark/Wirelark.ini under a fresh configuration directory and
// makes it the one the settings are read from.
class ServiceSettingsTest : public ::testing::Test {
 public:
  void WriteIni(const QByteArray& text) {
    // Load looks in the application folder under the configuration directory, so that folder is
    // created first.
    ASSERT_TRUE(QDir(dir_.path()).mkpath("Wirelark"));
    QFile file(IniPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  QString IniPath() const { return dir_.path() + "/Wirelark/Wirelark.ini"; }
  QTemporaryDir dir_;
  void SetUp() override {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // An unset variable is saved as an empty string.
    saved_ = xdg != nullptr ? xdg : "";
    ::setenv("XDG_CONFIG_HOME", dir_.path().toLocal8Bit().constData(), 1);
  }
  void TearDown() override { ::setenv("XDG_CONFIG_HOME", saved_.c_str(), 1); }

 protected:
  std::string saved_;
};

TEST_F(ServiceSettingsTest, BuiltInValuesWithoutAFile) {
  const ServiceSettings settings = ServiceSettings::Load();
  EXPECT_EQ(settings.Phrase(), "QQQ.VX.ZRP.KJ");
  EXPECT_EQ(settings.Codes(), (Codes{"90361457", "quilb", "marvot"}));
}

TEST_F(ServiceSettingsTest, ValuesFromTheFileAndBuiltInForAMissingKey) {
  // Codes are split at commas, dropping the blanks after them and keeping letter case; the missing
  // phrase key leaves the built-in phrase.
  WriteIni("[General]\nServiceAccessCodes=alpha, Beta, 123\n");
  ServiceSettings settings = ServiceSettings::Load();
  EXPECT_EQ(settings.Phrase(), "QQQ.VX.ZRP.KJ");
  EXPECT_EQ(settings.Codes(), (Codes{"alpha", "Beta", "123"}));
}

TEST_F(ServiceSettingsTest, SingleCodeAndPhraseFromTheFileEmptyCodesNeverMatch) {
  WriteIni("[General]\nServiceAccessPhrase=OPEN.SESAME\nServiceAccessCodes=only\n");
  ServiceSettings settings = ServiceSettings::Load();
  EXPECT_EQ(settings.Phrase(), "OPEN.SESAME");
  EXPECT_EQ(settings.Codes(), Codes{"only"});
  // The constructor itself drops empty codes, so a list of two empty strings and a keeps only a.
  EXPECT_TRUE(ServiceSettings("X", {"", "a", ""}).Codes() == Codes{"a"});
}

// Anything but a regular file of at most 64 KiB gives the built-in values and
// one line on standard error; a missing file gives them quietly. The FIFO
// has no writer: reading it would wait for ever.
TEST_F(ServiceSettingsTest, OnlyASmallRegularFileIsRead) {
  const QByteArray configured = "[General]\nServiceAccessPhrase=OPEN\nServiceAccessCodes=only\n";
  struct Case {
    const char* name;
    std::function<void(ServiceSettingsTest&)> make;
    bool read;
    bool reported;
  };
  // Each case makes the file its own way, then records whether its values were read and whether
  // one line reported the refusal.
  const std::vector<Case> cases = {
      {"missing", [](ServiceSettingsTest&) {}, false, false},
      {"regular", [&](ServiceSettingsTest& t) { t.WriteIni(configured); }, true, false},
      {"64 KiB", [&](ServiceSettingsTest& t) { t.WriteIni(configured + QByteArray(65536 - configured.size(), '\n')); },
       true, false},
      {"64 KiB and one byte",
       [&](ServiceSettingsTest& t) { t.WriteIni(configured + QByteArray(65537 - configured.size(), '\n')); }, false,
       true},
      {"50 MB", [&](ServiceSettingsTest& t) { t.WriteIni(configured + QByteArray(50 << 20, ';')); }, false, true},
      {"fifo",
       [](ServiceSettingsTest& t) {
         ASSERT_TRUE(QDir(t.dir_.path()).mkpath("Wirelark"));
         ASSERT_EQ(::mkfifo(t.IniPath().toLocal8Bit().constData(), 0600), 0);
       },
       false, true},
      {"directory", [](ServiceSettingsTest& t) { ASSERT_TRUE(QDir(t.dir_.path()).mkpath("Wirelark/Wirelark.ini")); },
       false, true},
      {"device", [](ServiceSettingsTest& t) {
         ASSERT_TRUE(QDir(t.dir_.path()).mkpath("Wirelark"));
         ASSERT_TRUE(QFile::link("/dev/zero", t.IniPath()));
       },
       false, true},
      {"link to a regular file",
       [&](ServiceSettingsTest& t) {
         ASSERT_TRUE(QDir(t.dir_.path()).mkpath("Wirelark"));
         QFile target(t.dir_.path() + "/target.ini");
         ASSERT_TRUE(target.open(QIODevice::WriteOnly));
         target.write(configured);
         target.close();
         ASSERT_TRUE(QFile::link(target.fileName(), t.IniPath()));
       },
       true, false},
  };
  for (const Case& c : cases) {
    // Removes the previous case's file, FIFO, folder or link, so each case starts with nothing.
    QDir(dir_.path() + "/Wirelark").removeRecursively();
    c.make(*this);
    testing::internal::CaptureStderr();
    const ServiceSettings settings = ServiceSettings::Load();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(settings.Phrase(), c.read ? "OPEN" : "QQQ.VX.ZRP.KJ") << c.name;
    EXPECT_EQ(settings.Codes(), c.read ? Codes{"only"} : (Codes{"90361457", "quilb", "marvot"})) << c.name;
    // Counting newlines counts the lines Load wrote to standard error.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), c.reported ? 1 : 0) << c.name << ": " << said;
    if (c.reported) {
      EXPECT_NE(said.find("Wirelark.ini"), std::string::npos) << said;
    }
  }
}

// Root reads any file, so the unreadable file is tried as a user without
// the right to it (the test runs as root in CI; otherwise it is the user).
TEST_F(ServiceSettingsTest, UnreadableFileGivesTheBuiltInValuesAndOneLine) {
  WriteIni("[General]\nServiceAccessPhrase=OPEN\n");
  // Permission bits 0 leave the file unreadable to any user but root, hence the skip below.
  ASSERT_EQ(::chmod(IniPath().toLocal8Bit().constData(), 0), 0);
  if (::geteuid() == 0) {
    GTEST_SKIP() << "root reads any file; covered by the second-user run of this test program";
  }
  testing::internal::CaptureStderr();
  const ServiceSettings settings = ServiceSettings::Load();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(settings.Phrase(), "QQQ.VX.ZRP.KJ");
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

}  // namespace
}  // namespace wl::app
