/*
 * Handles the list's click and double click and the IP box's key press on the shared view. A click
 * copies a device line's fields into the boxes. A double click builds a web address from the IP
 * box and opens it through the shell. A key press switches the masking of both boxes.
 */
#include "app/device_list_actions.h"

#include <vector>

#include "app/text_fields.h"

namespace wl::app {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The part's leading decimal number (blanks before it allowed) without
// leading zeros, "0" when it has none.
std::string LeadingNumber(std::string_view part) {
  std::size_t pos = part.find_first_not_of(' ');
  if (pos == std::string_view::npos) {
    return "0";
  }
  // Leading zeros are skipped: " 010" gives "10", and "000" gives "0".
  while (pos < part.size() && part[pos] == '0') {
    ++pos;
  }
  std::string digits;
  // Reading stops at the first non-digit: "12ab" gives "12".
  while (pos < part.size() && IsDigit(part[pos])) {
    digits.push_back(part[pos++]);
  }
  return digits.empty() ? "0" : digits;
}

}  // namespace

void DeviceListActions::ChooseSelectedLine() {
  const int selected = view_.SelectedLine();
  if (selected < 0) {
    return;
  }
  const std::string line = view_.Line(selected);
  const std::vector<std::string_view> parts = SplitText(line, '|');
  // The IP box is set even when the line has fewer than three fields.
  view_.SetText(EditBox::Ip, TrimBlanks(parts[0]));
  if (parts.size() < 3) {
    return;  // not a device line
  }
  view_.SetText(EditBox::Mask, TrimBlanks(parts[1]));
  view_.SetText(EditBox::Mac, TrimBlanks(parts[2]));
  view_.SetText(EditBox::OldMac, TrimBlanks(parts[2]));
}

std::optional<std::string> DeviceListActions::WebAddress(std::string_view ipText) {
  if (ipText.find_first_not_of(' ') == std::string_view::npos) {
    return std::nullopt;
  }
  const std::vector<std::string_view> parts = SplitText(ipText, '.');
  if (parts.size() < 4) {
    return std::nullopt;
  }
  return "http://" + LeadingNumber(parts[0]) + "." + LeadingNumber(parts[1]) + "." + LeadingNumber(parts[2]) + "." +
         LeadingNumber(parts[3]);
}

void DeviceListActions::OpenDevicePage() {
  if (const std::optional<std::string> address = WebAddress(view_.Text(EditBox::Ip))) {
    sys::ShellOpen(*shell_, *address, view_.WindowHandle());
  }
}

void DeviceListActions::MaskIpAndMask() {
  const std::string text = view_.Text(EditBox::Ip);
  if (text.empty()) {
    return;
  }
  // '\0' shows the text plainly; any other first character masks both boxes.
  const char mask = IsDigit(text.front()) ? '\0' : '*';
  view_.SetPasswordChar(EditBox::Ip, mask);
  view_.SetPasswordChar(EditBox::Mask, mask);
}

}  // namespace wl::app
