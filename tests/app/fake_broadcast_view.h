/*
 * Stands in for the window behind BroadcastView, keeping list lines, the selection, box texts,
 * mask characters and sizes in public fields that tests set and read directly. ClearLines also
 * drops the selection to -1, unset boxes read as empty text, and PasswordChar, a reader only tests
 * use, returns '\0' for a box never masked.
 */
#pragma once
#include <map>
#include <string>
#include <vector>

#include "app/broadcast_view.h"

namespace wl::app::test {

// The window as the device classes see it, in memory.
class FakeBroadcastView : public BroadcastView {
 public:
  static constexpr int kStartImageHeight = 5955;
  // RestoreStartSize returns the outer height to this value but leaves imageHeight wherever it was
  // set.
  static constexpr int kStartOuterHeight = 6000 + 2 * 45 + 300;

  void ClearLines() override {
    lines.clear();
    selected = -1;
  }
  void AddLine(const std::string& line) override { lines.push_back(line); }
  int LineCount() const override { return static_cast<int>(lines.size()); }
  // at() throws std::out_of_range for an index past the last line, so a test that reads a missing
  // line fails.
  std::string Line(int index) const override { return lines.at(static_cast<std::size_t>(index)); }
  int SelectedLine() const override { return selected; }
  void SelectLine(int index) override { selected = index; }

  std::string Text(EditBox box) const override {
    const auto it = texts.find(box);
    return it == texts.end() ? std::string() : it->second;
  }
  void SetText(EditBox box, const std::string& text) override { texts[box] = text; }
  void SetPasswordChar(EditBox box, char passwordChar) override { passwordChars[box] = passwordChar; }
  char PasswordChar(EditBox box) const {
    const auto it = passwordChars.find(box);
    return it == passwordChars.end() ? '\0' : it->second;
  }

  bool RandomChecked() const override { return randomChecked; }

  void SetImageHeight(int twips) override { imageHeight = twips; }
  void SetWindowOuterHeight(int twips) override { outerHeight = twips; }
  void RestoreStartSize() override { outerHeight = kStartOuterHeight; }
  void SetMacRowReachable(bool reachable) override { macRowReachable = reachable; }
  ui::WindowId WindowHandle() const override { return {42}; }

  std::vector<std::string> lines;
  int selected = -1;
  // The old-MAC box starts as "MAC", the text that the window test's MAC-change datagram sends as
  // six zero bytes.
  std::map<EditBox, std::string> texts{{EditBox::OldMac, "MAC"}};
  std::map<EditBox, char> passwordChars;
  bool randomChecked = false;
  int imageHeight = kStartImageHeight;
  int outerHeight = kStartOuterHeight;
  bool macRowReachable = true;
};

}  // namespace wl::app::test
