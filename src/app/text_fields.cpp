/*
 * Splits text into views at every separator and trims spaces from both ends into an owned string;
 * the views point into the caller's text, which must outlive them.
 */
#include "app/text_fields.h"

namespace wl::app {

std::vector<std::string_view> SplitText(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

std::string TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    return {};
  }
  // For "  ab  " first is 2 and the last non-space is 3, giving "ab".
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

}  // namespace wl::app
