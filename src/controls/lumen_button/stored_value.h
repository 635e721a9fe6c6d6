#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/gdi/std_font.h"
#include "platform/ui/property_bag.h"

namespace wl::controls {

// Conversions of a stored property value to the type of the property it is
// read for. A value that does not convert (a font where a number is expected,
// text that is no number, a number too wide for the property) gives nullopt.
//
// Text converts to numbers when it is a decimal integer or a "&H" hexadecimal
// number (optionally closed by "&"), surrounding blanks allowed, or "True" /
// "False" (-1 / 0); booleans convert to -1 / 0; numbers convert to booleans as
// "not zero". Numbers and booleans convert to text as their decimal form and
// "True" / "False".
std::optional<std::string> StoredText(const ui::PropertyValue& value);
std::optional<std::int32_t> StoredInt32(const ui::PropertyValue& value);
std::optional<std::int16_t> StoredInt16(const ui::PropertyValue& value);
std::optional<bool> StoredBool(const ui::PropertyValue& value);
// Only a font object converts; an empty font reference does not.
std::optional<gdi::FontRef> StoredFont(const ui::PropertyValue& value);

}  // namespace wl::controls
