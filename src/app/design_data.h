#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/memory_property_bag.h"

namespace wl::app {

// The stored property values of a window's controls, read from the design
// text:
//
//   # a comment, on a line of its own
//   [controlName]              the entries below belong to this control
//   Key = value
//
// A value is one of
//   "text"                     text; \" and \\ stand for " and \ (UTF-8)
//   12236471, -3, &HB7B6BA     a 32-bit number, decimal or &H hexadecimal
//   True, False                a boolean
//   font("Arial", 12, bold)    a font: face, size in points, then any of
//                              bold, italic, underline, strikethrough and
//                              charset N
//
// Keys are kept in lower case, as the host keeps them. A line that does not
// read is skipped and reported in Errors(); the rest still loads.
class DesignData {
 public:
  struct Error {
    int line = 0;  // 1-based
    std::string message;
  };

  static DesignData Parse(std::string_view text);

  // The stored values of the control, or nullptr when it has none.
  const ui::MemoryPropertyBag* Properties(std::string_view control) const;
  std::vector<std::string> ControlNames() const;
  const std::vector<Error>& Errors() const { return errors_; }

 private:
  void ParseLine(std::string_view line, int lineNumber);

  std::vector<std::pair<std::string, ui::MemoryPropertyBag>> sections_;
  std::vector<Error> errors_;
};

}  // namespace wl::app
