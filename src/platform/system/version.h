#pragma once
#include <cstdint>
#include <optional>

namespace wl::sys {

// Platform identifiers of the version structure.
inline constexpr std::uint32_t kVerPlatformWin32s = 0;
inline constexpr std::uint32_t kVerPlatformWin32Windows = 1;  // the 95, 98 and ME family
inline constexpr std::uint32_t kVerPlatformWin32Nt = 2;

// The version structure: 148 bytes plain, 156 bytes extended; the caller
// sets dwOSVersionInfoSize to say which one it passes.
struct OsVersionInfo {
  std::uint32_t dwOSVersionInfoSize = 0;
  std::uint32_t dwMajorVersion = 0;
  std::uint32_t dwMinorVersion = 0;
  std::uint32_t dwBuildNumber = 0;
  std::uint32_t dwPlatformId = 0;
};
inline constexpr std::uint32_t kOsVersionInfoSize = 148;
inline constexpr std::uint32_t kOsVersionInfoExSize = 156;

// Fills in the version; false for an unknown structure size. This platform
// reports the NT family (6.1, build 7601) unless a test has set another.
bool GetVersionExA(OsVersionInfo& info);

// What GetVersionExA reports, for tests: a version, and whether the call
// fails for the extended (156-byte) structure, or for both structures.
struct ReportedVersion {
  std::uint32_t platformId = kVerPlatformWin32Nt;
  std::uint32_t majorVersion = 6;
  std::uint32_t minorVersion = 1;
  std::uint32_t buildNumber = 7601;
  bool extendedFails = false;
  bool plainFails = false;
};
// nullopt restores the platform's own version.
void SetReportedVersion(std::optional<ReportedVersion> version);

}  // namespace wl::sys
