#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace wl::app {

inline constexpr std::size_t kDeviceRecordSize = 16;
inline constexpr std::size_t kDeviceLineLength = 69;

// A device's answer to the discovery: MAC (bytes 0-5), two unused bytes, IP
// (8-11) and subnet mask (12-15); bytes after the sixteenth are not used.
struct DeviceRecord {
  std::array<std::uint8_t, 6> mac{};
  std::array<std::uint8_t, 4> ip{};
  std::array<std::uint8_t, 4> mask{};

  // nullopt for a datagram shorter than 16 bytes.
  static std::optional<DeviceRecord> Parse(std::span<const std::uint8_t> datagram);
};

// Bytes 0 to 5 of the datagram, as far as it has them, as two upper-case hex
// digits each, joined by single blanks ("00 1A 2B 03 04 05").
std::string MacText(std::span<const std::uint8_t> datagram);

// "192.168.001.010     |     255.255.255.000     |     00 1A 2B 03 04 05":
// each octet as three decimal digits; five blanks either side of each bar.
std::string FormatDeviceLine(const std::array<std::uint8_t, 4>& ip, const std::array<std::uint8_t, 4>& mask,
                             std::string_view macText);

// The device line of a datagram received during a discovery; nullopt when it
// is shorter than a record.
std::optional<std::string> DeviceLine(std::span<const std::uint8_t> datagram);

}  // namespace wl::app
