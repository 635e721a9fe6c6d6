#include "app/service_settings.h"

#include <QSettings>
#include <QStringList>
#include <algorithm>
#include <utility>

namespace wl::app {
namespace {

const char* const kDefaultPhrase = "QQQ.VX.ZRP.KJ";
const char* const kDefaultCodes[] = {"90361457", "quilb", "marvot"};

std::vector<std::string> DefaultCodes() { return {std::begin(kDefaultCodes), std::end(kDefaultCodes)}; }

}  // namespace

ServiceSettings::ServiceSettings() : ServiceSettings(kDefaultPhrase, DefaultCodes()) {}

ServiceSettings::ServiceSettings(std::string phrase, std::vector<std::string> codes)
    : phrase_(std::move(phrase)), codes_(std::move(codes)) {
  // An empty code would let an empty mask box pass the test.
  std::erase_if(codes_, [](const std::string& code) { return code.empty(); });
}

ServiceSettings ServiceSettings::Load() {
  const QSettings file(QSettings::IniFormat, QSettings::UserScope, "Wirelark", "Wirelark");
  std::string phrase = kDefaultPhrase;
  if (file.contains(kPhraseKey)) {
    phrase = file.value(kPhraseKey).toString().toStdString();
  }
  std::vector<std::string> codes = DefaultCodes();
  if (file.contains(kCodesKey)) {
    codes.clear();
    for (const QString& code : file.value(kCodesKey).toStringList()) {
      codes.push_back(code.toStdString());
    }
  }
  return ServiceSettings(std::move(phrase), std::move(codes));
}

}  // namespace wl::app
