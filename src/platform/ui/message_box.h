#pragma once
#include <cstdint>
#include <string>

namespace wl::ui {

enum class MessageIcon { None, Critical, Question, Exclamation, Information };
enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageResult { Ok = 1, Cancel = 2, Yes = 6, No = 7 };
// The button that Enter presses: the first of the box's buttons or the second.
enum class MessageDefaultButton { First, Second };

// Modal message boxes behind an interface, so tests can answer and record them.
class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  virtual MessageResult Show(const std::string& text, MessageButtons buttons, MessageIcon icon,
                             const std::string& title) = 0;
  // The same with a chosen default button; boxes that cannot choose one show
  // their usual default.
  virtual MessageResult ShowWithDefault(const std::string& text, MessageButtons buttons, MessageIcon icon,
                                        const std::string& title, MessageDefaultButton defaultButton) {
    (void)defaultButton;
    return Show(text, buttons, icon, title);
  }
};

}  // namespace wl::ui
