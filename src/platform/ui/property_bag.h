#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "platform/gdi/std_font.h"

namespace wl::ui {

// A stored property value: text, a number of any width, a boolean, or a font.
using PropertyValue = std::variant<std::string, std::int32_t, bool, gdi::FontRef>;

// The host's store of a control's design-time properties. Keys match without
// regard to case.
class PropertyBag {
 public:
  virtual ~PropertyBag() = default;
  // The stored value, or defaultValue when the key is absent.
  virtual PropertyValue ReadProperty(std::string_view key, const PropertyValue& defaultValue) const = 0;
  // Stores the value; a value equal to defaultValue is left out (and removed).
  virtual void WriteProperty(std::string_view key, const PropertyValue& value, const PropertyValue& defaultValue) = 0;
};

}  // namespace wl::ui
