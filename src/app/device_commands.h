#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace wl::app {

using DiscoveryCommand = std::array<std::uint8_t, 13>;
using ChangeIpCommand = std::array<std::uint8_t, 28>;
using ChangeMacCommand = std::array<std::uint8_t, 31>;
using JtagCommand = std::array<std::uint8_t, 7>;

// "QK GET DEVICE".
DiscoveryCommand BuildDiscoveryCommand();
// "QK CHANG IP ", the new IP and mask (decimal fields), 0x20 between and
// after them, and the device's MAC (hexadecimal field, six parts).
ChangeIpCommand BuildChangeIpCommand(std::string_view ipText, std::string_view maskText, std::string_view macText);
// "QK CHANG MAC ", the new MAC 00 01 and parts 3 to 6 of newMacText, 0x20,
// the mask, 0x20, and the device's present MAC (all six parts of oldMacText).
ChangeMacCommand BuildChangeMacCommand(std::string_view newMacText, std::string_view maskText,
                                       std::string_view oldMacText);
// "QK JTAG".
JtagCommand BuildJtagCommand();

// A decimal field: the text split at every "."; part k gives byte k when it
// is a number 0 to 255 with blanks around it allowed, else that byte is 0.
std::array<std::uint8_t, 4> DecimalField(std::string_view text);
// Part `part` (0-based) of a hexadecimal field: the text split at every
// single blank, the part read by Hex2Dec; 0 when the part is missing or its
// value is not a byte.
std::uint8_t HexFieldByte(std::string_view text, std::size_t part);

}  // namespace wl::app
