/*
 * An in-memory property bag for tests that logs every read key and every write in call order. It
 * keeps a list of entries keyed by the lower-case key. WriteProperty and Store both erase any
 * entry with the same key and then append, so a key that is written again moves to the end of
 * StoredKeys. Lookups lower-case the key they are given.
 */
#include "recording_property_bag.h"

#include <algorithm>
#include <cctype>

namespace wl::controls::testing {
namespace {

std::string Lower(std::string_view key) {
  std::string lower(key);
  // Each char is cast to unsigned char because std::tolower is undefined for negative values other
  // than EOF.
  std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

}  // namespace

ui::PropertyValue RecordingPropertyBag::ReadProperty(std::string_view key,
                                                     const ui::PropertyValue& defaultValue) const {
  // Reads are logged with the key as the caller wrote it.
  reads_.emplace_back(key);
  const ui::PropertyValue* stored = Stored(key);
  return stored != nullptr ? *stored : defaultValue;
}

void RecordingPropertyBag::WriteProperty(std::string_view key, const ui::PropertyValue& value,
                                         const ui::PropertyValue& defaultValue) {
  writes_.push_back(Write{std::string(key), value, defaultValue});
  const std::string lower = Lower(key);
  std::erase_if(entries_, [&lower](const auto& entry) { return entry.first == lower; });
  // A value equal to its default removes the key, so only the differences stay stored.
  if (value != defaultValue) entries_.emplace_back(lower, value);
}

void RecordingPropertyBag::Store(std::string_view key, ui::PropertyValue value) {
  const std::string lower = Lower(key);
  std::erase_if(entries_, [&lower](const auto& entry) { return entry.first == lower; });
  // Unlike WriteProperty, Store keeps a value even when it equals a default.
  entries_.emplace_back(lower, std::move(value));
}

const ui::PropertyValue* RecordingPropertyBag::Stored(std::string_view key) const {
  const std::string lower = Lower(key);
  const auto found = std::ranges::find_if(entries_, [&lower](const auto& entry) { return entry.first == lower; });
  return found != entries_.end() ? &found->second : nullptr;
}

std::vector<std::string> RecordingPropertyBag::StoredKeys() const {
  std::vector<std::string> keys;
  for (const auto& [key, value] : entries_) keys.push_back(key);
  return keys;
}

}  // namespace wl::controls::testing
