/*
 * Answers version queries with a fixed NT version, or with one a test stores in a function-local
 * static.
 */
#include "platform/system/version.h"

namespace wl::sys {

namespace {

// The one setting tests change; the program itself never does.
std::optional<ReportedVersion>& Override() {
  static std::optional<ReportedVersion> version;
  return version;
}

}  // namespace

bool GetVersionExA(OsVersionInfo& info) {
  const ReportedVersion version = Override().value_or(ReportedVersion{});
  const std::uint32_t size = info.dwOSVersionInfoSize;
  // The failure flags are checked first. An unknown size also fails. Every failure leaves info
  // unchanged.
  if (size == kOsVersionInfoExSize && version.extendedFails) return false;
  if (size == kOsVersionInfoSize && version.plainFails) return false;
  if (size != kOsVersionInfoExSize && size != kOsVersionInfoSize) return false;
  info.dwMajorVersion = version.majorVersion;
  info.dwMinorVersion = version.minorVersion;
  info.dwBuildNumber = version.buildNumber;
  info.dwPlatformId = version.platformId;
  return true;
}

void SetReportedVersion(std::optional<ReportedVersion> version) { Override() = version; }

}  // namespace wl::sys
