#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace wl::app {

// The parts of the text between separators; an empty text is one empty part.
std::vector<std::string_view> SplitText(std::string_view text, char separator);
// The text without leading and trailing blanks (spaces only).
std::string TrimBlanks(std::string_view text);

}  // namespace wl::app
