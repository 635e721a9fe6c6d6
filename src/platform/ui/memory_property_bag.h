#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/property_bag.h"

namespace wl::ui {

// A property bag held in memory, keys kept in lower case, entries in the
// order they were first written. A value equal to its default is left out;
// numbers and booleans compare by value (True is -1), fonts by attributes.
class MemoryPropertyBag final : public PropertyBag {
 public:
  PropertyValue ReadProperty(std::string_view key, const PropertyValue& defaultValue) const override;
  void WriteProperty(std::string_view key, const PropertyValue& value, const PropertyValue& defaultValue) override;

  // Entries in the order they were first written.
  const std::vector<std::pair<std::string, PropertyValue>>& Entries() const { return entries_; }
  void Set(std::string_view key, PropertyValue value);  // unconditional store
  bool Contains(std::string_view key) const;

 private:
  std::vector<std::pair<std::string, PropertyValue>> entries_;
};

}  // namespace wl::ui
