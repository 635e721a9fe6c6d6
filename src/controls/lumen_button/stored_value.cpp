/*
 * Converts values read from a property bag into the text, 32-bit, 16-bit, boolean and font forms
 * the button's properties use, giving nullopt when a value cannot be converted. Text is trimmed,
 * then read as True (-1), False (0), an &H hex literal or a signed decimal. Numbers pass through,
 * booleans become -1 or 0, and fonts convert only to a font. StoredInt16 and StoredBool build on
 * StoredInt32, so they accept the same inputs.
 */
#include "controls/lumen_button/stored_value.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <string_view>

namespace wl::controls {
namespace {

// Only spaces and tabs are stripped; other whitespace stays and makes the number unreadable.
std::string_view Trimmed(std::string_view text) {
  const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

std::optional<std::int32_t> ParseHex(std::string_view digits) {
  // A trailing & is dropped, so "&HFF&" reads as 255. More than eight digits is refused rather
  // than wrapped.
  if (!digits.empty() && digits.back() == '&') digits.remove_suffix(1);
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return static_cast<std::int32_t>(value);  // &HFFFFFFFF is -1, as a 32-bit literal
}

std::optional<std::int32_t> ParseDecimal(std::string_view digits) {
  // The plus is dropped because from_chars accepts only a minus sign; "+-5" keeps its plus and
  // fails.
  if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-') digits.remove_prefix(1);
  // Read into 64 bits so the explicit check below reports values past the 32-bit range, such as
  // 3000000000.
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 10);
  // The whole text must be consumed: "12x" parses 12 but stops short, giving nullopt.
  if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> ParseNumber(std::string_view text) {
  text = Trimmed(text);
  if (EqualsIgnoringCase(text, "True")) return -1;
  if (EqualsIgnoringCase(text, "False")) return 0;
  // Requiring more than two characters sends a bare "&H" to the decimal parser, where it fails.
  if (text.size() > 2 && text[0] == '&' && (text[1] == 'H' || text[1] == 'h')) return ParseHex(text.substr(2));
  return ParseDecimal(text);
}

// Merges the lambdas into one visitor, so std::visit picks the lambda matching the held
// alternative's type.
template <class... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

}  // namespace

std::optional<std::string> StoredText(const ui::PropertyValue& value) {
  return std::visit(Overloaded{
                        [](const std::string& text) -> std::optional<std::string> { return text; },
                        [](std::int32_t number) -> std::optional<std::string> { return std::to_string(number); },
                        [](bool flag) -> std::optional<std::string> { return flag ? "True" : "False"; },
                        [](const gdi::FontRef&) -> std::optional<std::string> { return std::nullopt; },
                    },
                    value);
}

std::optional<std::int32_t> StoredInt32(const ui::PropertyValue& value) {
  return std::visit(Overloaded{
                        [](const std::string& text) { return ParseNumber(text); },
                        [](std::int32_t number) -> std::optional<std::int32_t> { return number; },
                        [](bool flag) -> std::optional<std::int32_t> { return flag ? -1 : 0; },
                        [](const gdi::FontRef&) -> std::optional<std::int32_t> { return std::nullopt; },
                    },
                    value);
}

std::optional<std::int16_t> StoredInt16(const ui::PropertyValue& value) {
  // Values outside -32768 to 32767, such as 40000, give nullopt instead of being truncated.
  const auto number = StoredInt32(value);
  if (!number || *number < std::numeric_limits<std::int16_t>::min() ||
      *number > std::numeric_limits<std::int16_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int16_t>(*number);
}

std::optional<bool> StoredBool(const ui::PropertyValue& value) {
  const auto number = StoredInt32(value);
  if (!number) return std::nullopt;
  // Any nonzero value counts as true, so 1 and -1 both read as true.
  return *number != 0;
}

std::optional<gdi::FontRef> StoredFont(const ui::PropertyValue& value) {
  const auto* font = std::get_if<gdi::FontRef>(&value);
  // A held font that compares equal to null is reported as absent.
  if (font == nullptr || *font == nullptr) return std::nullopt;
  return *font;
}

}  // namespace wl::controls
