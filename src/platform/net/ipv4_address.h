#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wl::net {

// An IPv4 address, first octet first.
struct Ipv4Address {
  std::array<std::uint8_t, 4> octets{};

  std::uint32_t NetworkOrder() const;  // as stored in sockaddr_in::sin_addr
  static Ipv4Address FromNetworkOrder(std::uint32_t value);
  std::string ToString() const;        // "192.168.1.10"

  friend bool operator==(const Ipv4Address&, const Ipv4Address&) = default;
};

// One decimal number 0 to 255 made of digits only ("010" is ten).
std::optional<std::uint8_t> ParseDecimalOctet(std::string_view part);

// Four dot-separated decimal numbers 0 to 255, blanks allowed around the
// whole text. Leading zeros never make a part octal: "192.168.001.010" is
// 192.168.1.10 and "010" is ten.
std::optional<Ipv4Address> ParseDottedDecimal(std::string_view text);

// ParseDottedDecimal, else an IPv4 host name through the resolver. Numeric
// forms other than four decimal parts ("10.1", "0x7f.1") are refused rather
// than read the resolver's way.
std::optional<Ipv4Address> ResolveHost(std::string_view text);

}  // namespace wl::net
