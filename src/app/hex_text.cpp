#include "app/hex_text.h"

#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <string_view>

namespace wl::app {
namespace {

// Length of the UTF-8 sequence that starts with this byte; 1 for a stray byte.
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

struct Character {
  char32_t code = 0;
  std::size_t bytes = 1;
};

// The character at the start of text; a malformed sequence gives its first
// byte as a character of its own, with the byte's value as code.
Character FirstCharacter(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t length = SequenceLength(lead);
  if (length == 1 || length > text.size()) {
    return {lead, 1};
  }
  static constexpr std::array<unsigned char, 5> kLeadMask{0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t code = lead & kLeadMask[length];
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) {
      return {lead, 1};
    }
    code = (code << 6) | (next & 0x3F);
  }
  return {code, length};
}

// A character's digit value; nullopt when computing it fails (too large).
std::optional<std::int32_t> DigitValue(std::optional<char32_t> character) {
  if (!character) return 0;
  const auto code = static_cast<std::int32_t>(*character);
  if (code > '9') {
    const std::int32_t value = code - 55;
    if (value > std::numeric_limits<std::int16_t>::max()) return std::nullopt;
    return value;
  }
  return code >= '0' ? code - '0' : 0;
}

}  // namespace

std::int16_t Hex2Dec(std::string& hexText) {
  std::array<std::optional<char32_t>, 2> characters;
  std::size_t count = 0;
  for (std::string_view rest = hexText; !rest.empty() && count < 3; ++count) {
    const Character character = FirstCharacter(rest);
    if (count < 2) characters[count] = character.code;
    rest.remove_prefix(character.bytes);
  }
  if (count == 1) {
    hexText = "0" + hexText;
    characters = {U'0', characters[0]};
  }
  // A step that fails (a value beyond the 16-bit range) is skipped: its
  // digit stays 0, and a result that does not fit leaves the result 0.
  const std::int32_t first = DigitValue(characters[0]).value_or(0);
  const std::int32_t second = DigitValue(characters[1]).value_or(0);
  const std::int32_t result = first * 16 + second;
  if (result > std::numeric_limits<std::int16_t>::max()) {
    return 0;
  }
  return static_cast<std::int16_t>(result);
}

}  // namespace wl::app
