#include "app/service_settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdlib>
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
  const QSettings file(QSettings::IniFormat, QSettings::UserScope, "Wirelark", "Wirelark");
  EXPECT_EQ(file.fileName(), QString::fromLocal8Bit(xdg) + "/Wirelark/Wirelark.ini");
}

// Writes Wirelark/Wirelark.ini under a fresh configuration directory and
// makes it the one the settings are read from.
class ServiceSettingsTest : public ::testing::Test {
 protected:
  void WriteIni(const QByteArray& text) {
    ASSERT_TRUE(QDir(dir_.path()).mkpath("Wirelark"));
    QFile file(dir_.path() + "/Wirelark/Wirelark.ini");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  void SetUp() override { QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path()); }

  QTemporaryDir dir_;
};

TEST_F(ServiceSettingsTest, BuiltInValuesWithoutAFile) {
  const ServiceSettings settings = ServiceSettings::Load();
  EXPECT_EQ(settings.Phrase(), "QQQ.VX.ZRP.KJ");
  EXPECT_EQ(settings.Codes(), (Codes{"90361457", "quilb", "marvot"}));
}

TEST_F(ServiceSettingsTest, ValuesFromTheFileAndBuiltInForAMissingKey) {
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
  EXPECT_TRUE(ServiceSettings("X", {"", "a", ""}).Codes() == Codes{"a"});
}

}  // namespace
}  // namespace wl::app
