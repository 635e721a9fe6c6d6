#include "app/service_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/net/unique_fd.h"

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

std::string ServiceSettings::FilePath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString() +
         "/Wirelark/Wirelark.ini";
}

ServiceSettings ServiceSettings::Load() { return Load(FilePath()); }

namespace {

void Refuse(const std::string& path, const char* why) {
  std::fprintf(stderr, "Wirelark: settings file %s %s; using the built-in values\n", path.c_str(), why);
}

// The file opened for reading when it is a regular file of sane size. Opened
// without blocking, so a FIFO is seen for what it is instead of waited on.
net::UniqueFd OpenSettingsFile(const std::string& path) {
  net::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!fd.Valid()) {
    if (errno != ENOENT && errno != ENOTDIR) Refuse(path, std::strerror(errno));
    return {};
  }
  struct stat status {};
  if (::fstat(fd.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    Refuse(path, "is not a regular file");
    return {};
  }
  if (status.st_size > ServiceSettings::kMaxFileBytes) {
    Refuse(path, "is larger than 64 KiB");
    return {};
  }
  return fd;
}

}  // namespace

ServiceSettings ServiceSettings::Load(const std::string& path) {
  const net::UniqueFd fd = OpenSettingsFile(path);
  if (!fd.Valid()) return ServiceSettings();
  // Read through the descriptor that was checked, not the name again.
  const QSettings file(QStringLiteral("/proc/self/fd/") + QString::number(fd.Get()), QSettings::IniFormat);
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
