#pragma once
#include <cstdint>
#include <string>

namespace wl::ui {

enum class MessageIcon { None, Critical, Question, Exclamation, Information };
enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageResult { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

// Modal message boxes behind an interface, so tests can answer and record them.
class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  virtual MessageResult Show(const std::string& text, MessageButtons buttons, MessageIcon icon,
                             const std::string& title) = 0;
};

}  // namespace wl::ui
