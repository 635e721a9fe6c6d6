/*
 * Turns a discovery reply into the fixed-width device line. Parse checks the length and copies the
 * MAC, IP and mask from fixed offsets. AppendOctets pads each octet to three digits, and MacText
 * writes the bytes as hex pairs. The line is 15 + 11 + 15 + 11 + 17 = 69 characters, as reserved.
 */
#include "app/device_record.h"

#include <algorithm>

namespace wl::app {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr std::string_view kBarWithBlanks = "     |     ";

void AppendOctets(std::string& out, const std::array<std::uint8_t, 4>& octets) {
  for (std::size_t k = 0; k < octets.size(); ++k) {
    if (k > 0) out += '.';
    const unsigned value = octets[k];
    // Each octet always takes three digits: 7 gives "007", and 255 gives "255".
    out += static_cast<char>('0' + value / 100);
    out += static_cast<char>('0' + value / 10 % 10);
    out += static_cast<char>('0' + value % 10);
  }
}

template <std::size_t N>
std::array<std::uint8_t, N> Bytes(std::span<const std::uint8_t> datagram, std::size_t offset) {
  std::array<std::uint8_t, N> bytes{};
  // Parse has checked for at least 16 bytes, so offsets 8 and 12 with four bytes each fit.
  const auto part = datagram.subspan(offset, N);
  std::copy(part.begin(), part.end(), bytes.begin());
  return bytes;
}

}  // namespace

std::optional<DeviceRecord> DeviceRecord::Parse(std::span<const std::uint8_t> datagram) {
  if (datagram.size() < kDeviceRecordSize) {
    return std::nullopt;
  }
  return DeviceRecord{Bytes<6>(datagram, 0), Bytes<4>(datagram, 8), Bytes<4>(datagram, 12)};
}

std::string MacText(std::span<const std::uint8_t> datagram) {
  std::string text;
  // Data shorter than six bytes gives fewer pairs.
  const auto mac = datagram.first(std::min<std::size_t>(datagram.size(), 6));
  for (const std::uint8_t byte : mac) {
    if (!text.empty()) text += ' ';
    text += kHexDigits[byte >> 4];
    text += kHexDigits[byte & 0x0F];
  }
  return text;
}

std::string FormatDeviceLine(const std::array<std::uint8_t, 4>& ip, const std::array<std::uint8_t, 4>& mask,
                             std::string_view macText) {
  std::string line;
  line.reserve(kDeviceLineLength);
  AppendOctets(line, ip);
  line += kBarWithBlanks;
  AppendOctets(line, mask);
  line += kBarWithBlanks;
  line += macText;
  return line;
}

std::optional<std::string> DeviceLine(std::span<const std::uint8_t> datagram) {
  const auto record = DeviceRecord::Parse(datagram);
  if (!record) {
    return std::nullopt;
  }
  // The MAC text is read from the datagram's first six bytes, the same bytes Parse copied into the
  // record.
  return FormatDeviceLine(record->ip, record->mask, MacText(datagram));
}

}  // namespace wl::app
