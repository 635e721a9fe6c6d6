/*
 * Shows modal QMessageBox dialogs. The program's icon, button set and default-button choice are
 * mapped to Qt's, and the button Qt returns is mapped back to a MessageResult. Show is
 * ShowWithDefault with the first button as the default. The parent is resolved on each call.
 */
#include "platform/ui/qt_message_boxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

namespace wl::ui {

namespace {

// Exclamation becomes Qt's Warning. None, and any value not listed, leaves the switch and gives
// NoIcon.
QMessageBox::Icon ToQt(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Critical: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Exclamation: return QMessageBox::Warning;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

// Any set other than OkCancel and YesNo gives a single Ok button.
QMessageBox::StandardButtons ToQt(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::Ok: break;
  }
  return QMessageBox::Ok;
}

// Closing the box without a button gives the answer Escape would.
MessageResult FromQt(int button, MessageButtons buttons) {
  switch (button) {
    case QMessageBox::Ok: return MessageResult::Ok;
    case QMessageBox::Cancel: return MessageResult::Cancel;
    case QMessageBox::Yes: return MessageResult::Yes;
    case QMessageBox::No: return MessageResult::No;
    default: break;
  }
  // An unrecognized return value falls through to here: a YesNo box gives No, an OkCancel box
  // gives Cancel, and anything else gives Ok.
  switch (buttons) {
    case MessageButtons::OkCancel: return MessageResult::Cancel;
    case MessageButtons::YesNo: return MessageResult::No;
    case MessageButtons::Ok: break;
  }
  return MessageResult::Ok;
}

}  // namespace

MessageResult QtMessageBoxes::Show(const std::string& text, MessageButtons buttons, MessageIcon icon,
                                   const std::string& title) {
  return ShowWithDefault(text, buttons, icon, title, MessageDefaultButton::First);
}

MessageResult QtMessageBoxes::ShowWithDefault(const std::string& text, MessageButtons buttons, MessageIcon icon,
                                              const std::string& title, MessageDefaultButton defaultButton) {
  // Read at call time, so an unparented instance follows whichever window is active then; with
  // none active, the box has no parent.
  QWidget* parent = parent_ != nullptr ? parent_ : QApplication::activeWindow();
  QMessageBox box(ToQt(icon), QString::fromStdString(title), QString::fromStdString(text), ToQt(buttons), parent);
  // First leaves Qt's own default choice. An Ok-only box has no second button, so Second changes
  // nothing for it.
  if (defaultButton == MessageDefaultButton::Second) {
    switch (buttons) {
      case MessageButtons::OkCancel: box.setDefaultButton(QMessageBox::Cancel); break;
      case MessageButtons::YesNo: box.setDefaultButton(QMessageBox::No); break;
      case MessageButtons::Ok: break;
    }
  }
  // exec blocks in a nested event loop until the box closes, and returns Qt's button value for
  // FromQt to map.
  return FromQt(box.exec(), buttons);
}

}  // namespace wl::ui
