/*
 * Fills fixed-size UDP command arrays from the boxes' texts by copying ASCII prefixes and field
 * bytes to fixed offsets; bytes that are not written stay zero from value initialisation. Decimal
 * fields are split at dots and read part by part. Hexadecimal fields are split at blanks, and each
 * part is read through Hex2Dec.
 */
#include "app/device_commands.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>

#include "app/hex_text.h"
#include "app/text_fields.h"
#include "platform/net/ipv4_address.h"

namespace wl::app {
namespace {

// Part `index` of text split at every `separator`, if the text has it.
std::optional<std::string_view> Part(std::string_view text, char separator, std::size_t index) {
  for (std::size_t k = 0; k < index; ++k) {
    const auto at = text.find(separator);
    if (at == std::string_view::npos) {
      return std::nullopt;
    }
    text.remove_prefix(at + 1);
  }
  // The last part runs to the end of the text.
  return text.substr(0, text.find(separator));
}

// A decimal field part: a number 0 to 255, blanks around it allowed.
std::optional<std::uint8_t> DecimalByte(std::string_view part) { return net::ParseDecimalOctet(TrimBlanks(part)); }

template <std::size_t N>
void Put(std::span<std::uint8_t> out, std::size_t offset, const std::array<std::uint8_t, N>& bytes) {
  // The offset plus N must lie within `out`.
  std::copy(bytes.begin(), bytes.end(), out.subspan(offset, N).begin());
}

void Put(std::span<std::uint8_t> out, std::size_t offset, std::string_view text) {
  std::copy(text.begin(), text.end(), out.subspan(offset, text.size()).begin());
}

void PutHexParts(std::span<std::uint8_t> out, std::size_t offset, std::string_view text, std::size_t first_part,
                 std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) {
    out[offset + k] = HexFieldByte(text, first_part + k);
  }
}

}  // namespace

std::array<std::uint8_t, 4> DecimalField(std::string_view text) {
  std::array<std::uint8_t, 4> bytes{};
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    if (const auto part = Part(text, '.', k)) {
      // A missing or out-of-range part leaves its byte 0: "192.168.1" gives 192, 168, 1, 0.
      bytes[k] = DecimalByte(*part).value_or(0);
    }
  }
  return bytes;
}

std::uint8_t HexFieldByte(std::string_view text, std::size_t part) {
  const auto found = Part(text, ' ', part);
  if (!found) {
    return 0;
  }
  std::string hex(*found);
  const std::int16_t value = Hex2Dec(hex);
  // Hex2Dec gives an int16; a negative value or one above 255 becomes 0.
  return value >= 0 && value <= 255 ? static_cast<std::uint8_t>(value) : 0;
}

DiscoveryCommand BuildDiscoveryCommand() {
  DiscoveryCommand command{};
  // The 13-character text fills the whole array.
  Put(command, 0, "QK GET DEVICE");
  return command;
}

ChangeIpCommand BuildChangeIpCommand(std::string_view ipText, std::string_view maskText, std::string_view macText) {
  ChangeIpCommand command{};
  Put(command, 0, "QK CHANG IP ");
  // Layout: the 12-byte prefix, IP at 12 to 15, a blank at 16, mask at 17 to 20, a blank at 21,
  // and MAC at 22 to 27, which gives 28 bytes.
  Put(command, 12, DecimalField(ipText));
  command[16] = 0x20;
  Put(command, 17, DecimalField(maskText));
  command[21] = 0x20;
  PutHexParts(command, 22, macText, 0, 6);
  return command;
}

ChangeMacCommand BuildChangeMacCommand(std::string_view newMacText, std::string_view maskText,
                                       std::string_view oldMacText) {
  ChangeMacCommand command{};
  Put(command, 0, "QK CHANG MAC ");
  // Bytes 13 and 14 are fixed at 00 01; 0-based parts 2 to 5 of newMacText fill 15 to 18, and the
  // old MAC ends at byte 30.
  command[13] = 0x00;
  command[14] = 0x01;
  PutHexParts(command, 15, newMacText, 2, 4);
  command[19] = 0x20;
  Put(command, 20, DecimalField(maskText));
  command[24] = 0x20;
  PutHexParts(command, 25, oldMacText, 0, 6);
  return command;
}

JtagCommand BuildJtagCommand() {
  JtagCommand command{};
  Put(command, 0, "QK JTAG");
  return command;
}

}  // namespace wl::app
