/*
 * Converts between text and IPv4 addresses. ParseDottedDecimal accepts only four plain decimal
 * parts, each read by ParseDecimalOctet. ResolveHost tries that first, refuses any other numeric
 * form, and only then asks the system resolver for a name. Ipv4Address moves its four octets to
 * and from the 32-bit value that sockaddr_in holds.
 */
#include "platform/net/ipv4_address.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <memory>

namespace wl::net {
namespace {

// Strips spaces and tabs at both ends. An empty or all-blank text gives an empty view, which every
// parser below refuses.
std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return {};
  }
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}


struct AddrInfoDeleter {
  void operator()(addrinfo* info) const { freeaddrinfo(info); }
};

}  // namespace

std::optional<std::uint8_t> ParseDecimalOctet(std::string_view part) {
  if (part.empty()) {
    return std::nullopt;
  }
  unsigned value = 0;
  for (const char c : part) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    value = value * 10 + static_cast<unsigned>(c - '0');
    // The check after each digit keeps value at most 2559, so it cannot overflow. "256" fails at
    // its third digit, and "0255" gives 255.
    if (value > 255) {
      return std::nullopt;
    }
  }
  return static_cast<std::uint8_t>(value);
}

std::uint32_t Ipv4Address::NetworkOrder() const {
  std::uint32_t value = 0;
  // A byte copy keeps the octet order in memory, so octets[0] becomes the first byte on the wire
  // on any host.
  std::memcpy(&value, octets.data(), sizeof value);
  return value;
}

Ipv4Address Ipv4Address::FromNetworkOrder(std::uint32_t value) {
  Ipv4Address address;
  std::memcpy(address.octets.data(), &value, sizeof value);
  return address;
}

std::string Ipv4Address::ToString() const {
  return std::to_string(octets[0]) + "." + std::to_string(octets[1]) + "." + std::to_string(octets[2]) + "." +
         std::to_string(octets[3]);
}

std::optional<Ipv4Address> ParseDottedDecimal(std::string_view text) {
  text = TrimBlanks(text);
  Ipv4Address address;
  for (std::size_t k = 0; k < 4; ++k) {
    const auto dot = text.find('.');
    const bool last = k == 3;
    // Only the fourth part may lack a following dot. "1.2.3" fails at k=2, where no dot follows
    // "3". "1.2.3.4.5" fails at k=3, where "4.5" still holds a dot.
    if (last != (dot == std::string_view::npos)) {
      return std::nullopt;
    }
    // For the last part dot is npos, so substr takes all that is left.
    const auto octet = ParseDecimalOctet(text.substr(0, dot));
    if (!octet) {
      return std::nullopt;
    }
    address.octets[k] = *octet;
    text = last ? std::string_view{} : text.substr(dot + 1);
  }
  return address;
}

std::optional<Ipv4Address> ResolveHost(std::string_view text) {
  if (auto address = ParseDottedDecimal(text)) {
    return address;
  }
  const std::string name(TrimBlanks(text));
  in_addr numeric{};
  // A nonzero inet_aton result means the text is a numeric form that ParseDottedDecimal refused,
  // such as "10.1". It is rejected here instead of being passed to the resolver.
  if (name.empty() || inet_aton(name.c_str(), &numeric) != 0) {
    return std::nullopt;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Without a socket type, getaddrinfo lists each address once per type; this keeps one entry per
  // address.
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
    return std::nullopt;
  }
  // Frees the result list on every return below.
  const std::unique_ptr<addrinfo, AddrInfoDeleter> owner(found);
  for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
    // Takes the first IPv4 entry that is large enough. The copy avoids reading ai_addr in place as
    // a sockaddr_in.
    if (entry->ai_family == AF_INET && entry->ai_addrlen >= sizeof(sockaddr_in)) {
      sockaddr_in in{};
      std::memcpy(&in, entry->ai_addr, sizeof in);
      return Ipv4Address::FromNetworkOrder(in.sin_addr.s_addr);
    }
  }
  return std::nullopt;
}

}  // namespace wl::net
