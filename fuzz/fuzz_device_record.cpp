// Feeds arbitrary datagrams (0 to 65507 bytes) and any last-request name into
// what the receive path does with a datagram: the device line in state
// "GetIP", and the MAC text; and the same bytes as box texts into Hex2Dec and
// the command builders. Checks that a line, when there is one, says exactly
// what the record's bytes say.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/device_commands.h"
#include "app/device_record.h"
#include "app/hex_text.h"

namespace {

constexpr std::size_t kMaxDatagram = 65507;
constexpr const char* kCommands[] = {"", "GetIP", "GetIO", "GetUserCode", "SetIO", "SetHL", "getip", "GetIP "};

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "fuzz_device_record: %s\n", what);
    std::abort();
  }
}

unsigned Octet(std::string_view line, std::size_t at) {
  return static_cast<unsigned>((line[at] - '0') * 100 + (line[at + 1] - '0') * 10 + (line[at + 2] - '0'));
}

void CheckLine(std::span<const std::uint8_t> datagram, const std::string& line) {
  Check(line.size() == wl::app::kDeviceLineLength, "line length");
  for (std::size_t k = 0; k < 4; ++k) {
    Check(Octet(line, 4 * k) == datagram[8 + k], "ip octet");
    Check(Octet(line, 26 + 4 * k) == datagram[12 + k], "mask octet");
  }
  Check(line.substr(15, 11) == "     |     " && line.substr(41, 11) == "     |     ", "separators");
  Check(line.substr(52) == wl::app::MacText(datagram), "mac text");
}

void ReceiveAs(std::string_view command, std::span<const std::uint8_t> datagram) {
  if (command != "GetIP") {
    return;  // read and dropped, or a service reply
  }
  const std::string mac = wl::app::MacText(datagram);
  const std::size_t present = datagram.size() < 6 ? datagram.size() : 6;
  Check(mac.size() == (present == 0 ? 0 : present * 3 - 1), "mac text length");
  const auto line = wl::app::DeviceLine(datagram);
  Check(line.has_value() == (datagram.size() >= wl::app::kDeviceRecordSize), "line only for a record");
  if (line) {
    CheckLine(datagram, *line);
  }
}

void BoxTexts(std::span<const std::uint8_t> bytes) {
  const std::string text(bytes.begin(), bytes.end());
  const std::size_t third = text.size() / 3;
  const std::string_view view = text;
  const std::string_view ip = view.substr(0, third);
  const std::string_view mask = view.substr(third, third);
  const std::string_view mac = view.substr(2 * third);
  const auto change_ip = wl::app::BuildChangeIpCommand(ip, mask, mac);
  Check(change_ip[16] == 0x20 && change_ip[21] == 0x20, "change-ip separators");
  const auto change_mac = wl::app::BuildChangeMacCommand(mac, mask, ip);
  Check(change_mac[13] == 0 && change_mac[14] == 1 && change_mac[19] == 0x20, "change-mac fixed bytes");
  std::string hex(view.substr(0, 8));
  const std::size_t before = hex.size();
  const std::int16_t value = wl::app::Hex2Dec(hex);
  Check(hex.size() == before || hex.size() == before + 1, "Hex2Dec changes only by a leading 0");
  (void)value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const std::string_view command = kCommands[data[0] % std::size(kCommands)];
  // An exact-size copy, so that a read past the datagram is caught.
  const std::size_t length = size - 1 < kMaxDatagram ? size - 1 : kMaxDatagram;
  const std::vector<std::uint8_t> datagram(data + 1, data + 1 + length);
  ReceiveAs(command, datagram);
  BoxTexts(datagram);
  return 0;
}
