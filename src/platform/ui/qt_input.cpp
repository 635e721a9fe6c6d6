/*
 * Translates Qt's key, mouse-button and modifier values into the small integer codes a hosted
 * control receives. VirtualKeyCode tries several mappings in turn: the number pad's own codes when
 * the keypad modifier is set, then letters and digits, then function keys by offset, then a lookup
 * table. KeyAsciiCode works from the event's text instead. The button and shift codes are built as
 * bit sums.
 */
#include "platform/ui/qt_input.h"

#include <array>
#include <utility>

namespace wl::ui {

namespace {

// One row of the lookup table: a Qt key value and the code it maps to.
struct KeyCode {
  int qt;
  std::int16_t vk;
};

// Keys whose code is not their character's; shifted punctuation gives the
// code of its key on a US keyboard.
constexpr std::array kKeyCodes{
    KeyCode{Qt::Key_Backspace, 8},   KeyCode{Qt::Key_Tab, 9},         KeyCode{Qt::Key_Backtab, 9},
    KeyCode{Qt::Key_Clear, 12},      KeyCode{Qt::Key_Return, 13},     KeyCode{Qt::Key_Enter, 13},
    KeyCode{Qt::Key_Shift, 16},      KeyCode{Qt::Key_Control, 17},    KeyCode{Qt::Key_Alt, 18},
    KeyCode{Qt::Key_Pause, 19},      KeyCode{Qt::Key_CapsLock, 20},   KeyCode{Qt::Key_Escape, 27},
    KeyCode{Qt::Key_Space, 32},      KeyCode{Qt::Key_PageUp, 33},     KeyCode{Qt::Key_PageDown, 34},
    KeyCode{Qt::Key_End, 35},        KeyCode{Qt::Key_Home, 36},       KeyCode{Qt::Key_Left, 37},
    KeyCode{Qt::Key_Up, 38},         KeyCode{Qt::Key_Right, 39},      KeyCode{Qt::Key_Down, 40},
    KeyCode{Qt::Key_Print, 44},      KeyCode{Qt::Key_Insert, 45},     KeyCode{Qt::Key_Delete, 46},
    KeyCode{Qt::Key_Help, 47},       KeyCode{Qt::Key_Meta, 91},       KeyCode{Qt::Key_Menu, 93},
    KeyCode{Qt::Key_NumLock, 144},   KeyCode{Qt::Key_ScrollLock, 145}, KeyCode{Qt::Key_Semicolon, 186},
    KeyCode{Qt::Key_Colon, 186},     KeyCode{Qt::Key_Equal, 187},     KeyCode{Qt::Key_Plus, 187},
    KeyCode{Qt::Key_Comma, 188},     KeyCode{Qt::Key_Less, 188},      KeyCode{Qt::Key_Minus, 189},
    KeyCode{Qt::Key_Underscore, 189}, KeyCode{Qt::Key_Period, 190},   KeyCode{Qt::Key_Greater, 190},
    KeyCode{Qt::Key_Slash, 191},     KeyCode{Qt::Key_Question, 191},  KeyCode{Qt::Key_QuoteLeft, 192},
    KeyCode{Qt::Key_AsciiTilde, 192}, KeyCode{Qt::Key_BracketLeft, 219}, KeyCode{Qt::Key_BraceLeft, 219},
    KeyCode{Qt::Key_Backslash, 220}, KeyCode{Qt::Key_Bar, 220},       KeyCode{Qt::Key_BracketRight, 221},
    KeyCode{Qt::Key_BraceRight, 221}, KeyCode{Qt::Key_Apostrophe, 222}, KeyCode{Qt::Key_QuoteDbl, 222},
    KeyCode{Qt::Key_Exclam, 49},     KeyCode{Qt::Key_At, 50},         KeyCode{Qt::Key_NumberSign, 51},
    KeyCode{Qt::Key_Dollar, 52},     KeyCode{Qt::Key_Percent, 53},    KeyCode{Qt::Key_AsciiCircum, 54},
    KeyCode{Qt::Key_Ampersand, 55},  KeyCode{Qt::Key_Asterisk, 56},   KeyCode{Qt::Key_ParenLeft, 57},
    KeyCode{Qt::Key_ParenRight, 48},
};

// The number pad's own codes.
std::int16_t KeypadCode(int qtKey) {
  // Pad digits map onto a run of codes, so keypad 7 gives 96 + 7 = 103.
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<std::int16_t>(96 + (qtKey - Qt::Key_0));
  switch (qtKey) {
    case Qt::Key_Asterisk: return 106;
    case Qt::Key_Plus: return 107;
    case Qt::Key_Minus: return 109;
    case Qt::Key_Period: return 110;
    case Qt::Key_Slash: return 111;
    // 0 means the key has no pad code of its own. VirtualKeyCode then falls through to the
    // ordinary mapping, so a pad Enter still gets 13 from the table.
    default: return 0;
  }
}

}  // namespace

std::int16_t MouseButtonCode(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
  }
}

std::int16_t MouseButtonsCode(Qt::MouseButtons buttons) {
  std::int16_t code = 0;
  // Only these three buttons count; any other held button adds nothing. Each code is a distinct
  // bit, so OR equals a sum: left plus middle gives 1 | 4 = 5.
  for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
    if (buttons.testFlag(button)) code = static_cast<std::int16_t>(code | MouseButtonCode(button));
  }
  return code;
}

// Meta and keypad modifiers add nothing; Shift plus Alt gives 1 | 4 = 5.
std::int16_t ShiftCode(Qt::KeyboardModifiers modifiers) {
  std::int16_t code = 0;
  if (modifiers.testFlag(Qt::ShiftModifier)) code |= 1;
  if (modifiers.testFlag(Qt::ControlModifier)) code |= 2;
  if (modifiers.testFlag(Qt::AltModifier)) code |= 4;
  return code;
}

std::int16_t VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers) {
  // Qt gives pad digits the same key values as the top row, and only the modifier tells them
  // apart, so this check has to come first.
  if (modifiers.testFlag(Qt::KeypadModifier)) {
    if (const std::int16_t code = KeypadCode(qtKey)) return code;
  }
  // Qt's values for A to Z and 0 to 9 equal their ASCII codes, so Key_A gives 65 and Key_5 gives
  // 53 unchanged.
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) {
    return static_cast<std::int16_t>(qtKey);  // the same as the upper-case character
  }
  // Function keys are consecutive from 112, so F5 gives 112 + 4 = 116.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return static_cast<std::int16_t>(112 + (qtKey - Qt::Key_F1));
  // A linear search; the first matching row wins.
  for (const KeyCode& entry : kKeyCodes) {
    if (entry.qt == qtKey) return entry.vk;
  }
  return 0;
}

std::int16_t KeyAsciiCode(const QKeyEvent& event) {
  // Return and Enter give 13 whatever text the platform attaches to them.
  if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) return 13;
  const QString text = event.text();
  if (text.isEmpty()) return 0;
  // Only the first UTF-16 unit counts, so a text of several characters gives just its first.
  const char16_t first = text.front().unicode();
  if (first == 0x7F) return 0;  // Delete delivers no character
  return static_cast<std::int16_t>(first);
}

}  // namespace wl::ui
