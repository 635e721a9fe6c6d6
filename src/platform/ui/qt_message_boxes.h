#pragma once
#include <string>

#include "platform/ui/message_box.h"

class QWidget;

namespace wl::ui {

// Modal message boxes on QMessageBox, over the given parent window (or the
// active window when there is none).
class QtMessageBoxes final : public MessageBoxes {
 public:
  explicit QtMessageBoxes(QWidget* parent = nullptr) : parent_(parent) {}
  MessageResult Show(const std::string& text, MessageButtons buttons, MessageIcon icon,
                     const std::string& title) override;
  MessageResult ShowWithDefault(const std::string& text, MessageButtons buttons, MessageIcon icon,
                                const std::string& title, MessageDefaultButton defaultButton) override;

 private:
  QWidget* parent_;
};

}  // namespace wl::ui
