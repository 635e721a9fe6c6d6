/*
 * Splits the design text into lines and sorts them into named sections, each holding a memory
 * property bag. A line that fails gets a numbered error and is skipped, and parsing goes on. A
 * value is tried as quoted text, then True or False, then a 32-bit decimal or &H number, then a
 * font(...) expression built through gdi::MakeFont and changed by its flags. Lookups search the
 * sections in file order by exact name.
 */
#include "app/design_data.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>

#include "platform/gdi/std_font.h"

namespace wl::app {
namespace {

constexpr std::string_view kBlanks = " \t\r";

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  // An all-blank text gives an empty view.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    // Only ASCII letters are folded, so the match does not depend on the locale.
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

// Reads a quoted text at the start of `text`; on success `text` is left
// after the closing quote.
std::optional<std::string> ReadQuoted(std::string_view& text) {
  if (text.empty() || text.front() != '"') return std::nullopt;
  std::string result;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      text.remove_prefix(i + 1);
      return result;
    }
    if (c == '\\') {
      if (i + 1 >= text.size() || (text[i + 1] != '"' && text[i + 1] != '\\')) return std::nullopt;
      ++i;
    }
    result += text[i];
  }
  // With no closing quote the read fails and `text` is left unchanged.
  return std::nullopt;
}

std::optional<std::int32_t> ReadNumber(std::string_view text) {
  text = Trim(text);
  if (text.empty()) return std::nullopt;
  // The size test makes sure at least one character follows "&H".
  if (text.size() > 2 && (text[0] == '&') && (text[1] == 'H' || text[1] == 'h')) {
    std::string_view digits = text.substr(2);
    // An optional trailing "&" is dropped, so "&HB7B6BA&" reads the same as "&HB7B6BA".
    if (!digits.empty() && digits.back() == '&') digits.remove_suffix(1);
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    // The digits are read as unsigned and then cast, so &HFFFFFFFF gives -1; more than eight
    // significant digits overflow and fail.
    return static_cast<std::int32_t>(value);
  }
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used: "12px" fails, and a leading "+" is not accepted by from_chars.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> ReadPoints(std::string_view text) {
  text = Trim(text);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  // The negated test also rejects NaN; a size of zero, below zero or above 2048 points fails.
  if (!(value > 0 && value <= 2048)) return std::nullopt;
  return value;
}

bool ApplyFontFlag(gdi::StdFont& font, std::string_view flag) {
  if (EqualsNoCase(flag, "bold")) {
    font.Bold = true;
    // Bold also sets the weight to 700.
    font.Weight = 700;
  } else if (EqualsNoCase(flag, "italic")) {
    font.Italic = true;
  } else if (EqualsNoCase(flag, "underline")) {
    font.Underline = true;
  } else if (EqualsNoCase(flag, "strikethrough")) {
    font.Strikethrough = true;
  } else if (flag.size() > 8 && EqualsNoCase(flag.substr(0, 8), "charset ")) {
    const auto charset = ReadNumber(flag.substr(8));
    if (!charset || *charset < 0 || *charset > 255) return false;
    font.Charset = static_cast<std::int16_t>(*charset);
  } else {
    return false;
  }
  return true;
}

// font("Face", size, flags...)
std::optional<gdi::FontRef> ReadFont(std::string_view text) {
  constexpr std::string_view kOpen = "font(";
  // Needs a case-insensitive "font(" at the start and ")" at the end; the face is read first, so
  // commas inside the quotes do not split it.
  if (text.size() < kOpen.size() || !EqualsNoCase(text.substr(0, kOpen.size()), kOpen) || text.back() != ')') {
    return std::nullopt;
  }
  std::string_view inner = Trim(text.substr(kOpen.size(), text.size() - kOpen.size() - 1));
  auto face = ReadQuoted(inner);
  if (!face || face->empty()) return std::nullopt;
  inner = Trim(inner);
  if (inner.empty() || inner.front() != ',') return std::nullopt;
  inner.remove_prefix(1);

  // With no comma after the size there are no flags, and the loop below does not run.
  const auto sizeEnd = inner.find(',');
  const auto points = ReadPoints(inner.substr(0, sizeEnd));
  if (!points) return std::nullopt;
  auto font = gdi::MakeFont(std::move(*face), *points);
  // Each pass skips past the next comma and applies the text before the comma after it. For "12,
  // bold, italic" this drops "12,", applies "bold", then "italic", then finds no comma. Any
  // unknown flag fails the whole font.
  while (sizeEnd != std::string_view::npos && !inner.empty()) {
    const auto comma = inner.find(',');
    if (comma == std::string_view::npos) break;
    inner.remove_prefix(comma + 1);
    const auto next = inner.find(',');
    if (!ApplyFontFlag(*font, Trim(inner.substr(0, next)))) return std::nullopt;
  }
  return font;
}

std::optional<ui::PropertyValue> ReadValue(std::string_view text) {
  if (text.empty()) return std::nullopt;
  if (text.front() == '"') {
    std::string_view rest = text;
    auto quoted = ReadQuoted(rest);
    // Anything except blanks after the closing quote makes the value unreadable.
    if (!quoted || !Trim(rest).empty()) return std::nullopt;
    return ui::PropertyValue{std::move(*quoted)};
  }
  // The order matters: words and numbers are tried before the font form.
  if (EqualsNoCase(text, "True")) return ui::PropertyValue{true};
  if (EqualsNoCase(text, "False")) return ui::PropertyValue{false};
  if (auto number = ReadNumber(text)) return ui::PropertyValue{*number};
  if (auto font = ReadFont(text)) return ui::PropertyValue{std::move(*font)};
  return std::nullopt;
}

bool IsName(std::string_view name) {
  return !name.empty() && std::ranges::all_of(name, [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

}  // namespace

DesignData DesignData::Parse(std::string_view text) {
  DesignData data;
  int lineNumber = 0;
  while (!text.empty()) {
    const auto end = text.find('\n');
    // Blank and comment lines are counted too, so the numbers in errors match the text; a last
    // line with no newline is still read.
    ++lineNumber;
    // Trimming also removes "\r", so CRLF text reads like LF text.
    data.ParseLine(Trim(text.substr(0, end)), lineNumber);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return data;
}

void DesignData::ParseLine(std::string_view line, int lineNumber) {
  if (line.empty() || line.front() == '#') return;
  if (line.front() == '[') {
    // "[]" and a name with blanks or other symbols fail IsName and are reported.
    const std::string_view name = line.size() >= 2 && line.back() == ']' ? Trim(line.substr(1, line.size() - 2))
                                                                         : std::string_view{};
    if (!IsName(name)) {
      errors_.push_back({lineNumber, "bad section header"});
      return;
    }
    // A repeated name is reported and no new section is added.
    if (Properties(name)) {
      errors_.push_back({lineNumber, "section " + std::string(name) + " given twice"});
      return;
    }
    sections_.emplace_back(std::string(name), ui::MemoryPropertyBag{});
    return;
  }
  if (sections_.empty()) {
    errors_.push_back({lineNumber, "entry outside a section"});
    return;
  }
  const auto equals = line.find('=');
  const std::string_view key = Trim(line.substr(0, equals));
  if (equals == std::string_view::npos || !IsName(key)) {
    errors_.push_back({lineNumber, "expected Key = value"});
    return;
  }
  auto value = ReadValue(Trim(line.substr(equals + 1)));
  if (!value) {
    errors_.push_back({lineNumber, "unreadable value for " + std::string(key)});
    return;
  }
  ui::MemoryPropertyBag& bag = sections_.back().second;
  // A repeated key is reported, and the value that came first stays.
  if (bag.Contains(key)) {
    errors_.push_back({lineNumber, std::string(key) + " given twice"});
    return;
  }
  bag.Set(key, std::move(*value));
}

const ui::MemoryPropertyBag* DesignData::Properties(std::string_view control) const {
  // A linear scan with a case-sensitive match, giving the first section of that name.
  const auto found = std::ranges::find_if(sections_, [&](const auto& section) { return section.first == control; });
  return found == sections_.end() ? nullptr : &found->second;
}

std::vector<std::string> DesignData::ControlNames() const {
  std::vector<std::string> names;
  names.reserve(sections_.size());
  for (const auto& section : sections_) names.push_back(section.first);
  return names;
}

}  // namespace wl::app
