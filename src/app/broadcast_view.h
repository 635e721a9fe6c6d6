#pragma once
#include <string>

#include "platform/ui/window_id.h"

namespace wl::app {

enum class EditBox { Ip, Mask, Mac, OldMac };

// What the device exchange, the device list actions and the service mode need
// of the main window: the device list, the edit boxes, the "Random" check box
// and the window's sizes. Texts are UTF-8; sizes are twips.
class BroadcastView {
 public:
  virtual ~BroadcastView() = default;

  virtual void ClearLines() = 0;
  virtual void AddLine(const std::string& line) = 0;
  virtual int LineCount() const = 0;
  virtual std::string Line(int index) const = 0;
  // -1 when no line is selected.
  virtual int SelectedLine() const = 0;
  // Selects without raising the list's Click.
  virtual void SelectLine(int index) = 0;

  virtual std::string Text(EditBox box) const = 0;
  virtual void SetText(EditBox box, const std::string& text) = 0;
  // '\0' shows the text plainly.
  virtual void SetPasswordChar(EditBox box, char passwordChar) = 0;

  virtual bool RandomChecked() const = 0;

  virtual void SetImageHeight(int twips) = 0;
  // Outer height: title bar and border included.
  virtual void SetWindowOuterHeight(int twips) = 0;
  // Back to the client size the window started with.
  virtual void RestoreStartSize() = 0;
  // The MAC row takes the focus (Tab included) only while it is reachable.
  virtual void SetMacRowReachable(bool reachable) = 0;

  virtual ui::WindowId WindowHandle() const = 0;
};

}  // namespace wl::app
