/*
 * Stores properties as a vector of lowercased key and value pairs searched linearly, so keys match
 * without regard to case. WriteProperty removes the entry when the value equals its default;
 * otherwise it stores the value through Set, which overwrites an existing key or appends a new
 * one.
 */
#include "platform/ui/memory_property_bag.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace wl::ui {

namespace {

std::string LowerCase(std::string_view key) {
  std::string lower(key);
  // tolower follows the current C locale; the cast to unsigned char keeps negative char values in
  // range.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// Numbers and booleans compare by value (True is -1), fonts by their
// attributes, texts exactly.
std::optional<std::int64_t> AsNumber(const PropertyValue& value) {
  if (const auto* number = std::get_if<std::int32_t>(&value)) return *number;
  // A bool becomes -1 or 0, so true equals the int32 -1.
  if (const auto* flag = std::get_if<bool>(&value)) return *flag ? -1 : 0;
  return std::nullopt;
}

bool SameValue(const PropertyValue& a, const PropertyValue& b) {
  const auto numberA = AsNumber(a);
  const auto numberB = AsNumber(b);
  // When one side is a number or a bool, the other must be one too and hold the same value: 5 and
  // the text "5" differ.
  if (numberA || numberB) return numberA == numberB;
  if (const auto* fontA = std::get_if<gdi::FontRef>(&a)) {
    const auto* fontB = std::get_if<gdi::FontRef>(&b);
    if (fontB == nullptr) return false;
    // A null font equals only another null font.
    if (*fontA == nullptr || *fontB == nullptr) return *fontA == *fontB;
    return **fontA == **fontB;
  }
  return a == b;
}

}  // namespace

PropertyValue MemoryPropertyBag::ReadProperty(std::string_view key, const PropertyValue& defaultValue) const {
  const std::string lower = LowerCase(key);
  const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == lower; });
  return it != entries_.end() ? it->second : defaultValue;
}

void MemoryPropertyBag::WriteProperty(std::string_view key, const PropertyValue& value,
                                      const PropertyValue& defaultValue) {
  if (SameValue(value, defaultValue)) {
    const std::string lower = LowerCase(key);
    // Removing a stale entry makes ReadProperty fall back to the caller's default.
    std::erase_if(entries_, [&](const auto& e) { return e.first == lower; });
    return;
  }
  Set(key, value);
}

void MemoryPropertyBag::Set(std::string_view key, PropertyValue value) {
  std::string lower = LowerCase(key);
  const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == lower; });
  // An existing key keeps its first-written position.
  if (it != entries_.end()) {
    it->second = std::move(value);
  } else {
    entries_.emplace_back(std::move(lower), std::move(value));
  }
}

bool MemoryPropertyBag::Contains(std::string_view key) const {
  const std::string lower = LowerCase(key);
  return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == lower; });
}

}  // namespace wl::ui
