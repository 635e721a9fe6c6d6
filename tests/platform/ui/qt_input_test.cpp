/*
 * Checks the translation of Qt key, button, modifier and key-event values into small integer
 * codes: virtual key codes with and without the keypad modifier, button and modifier bit sets, and
 * the character code of a key press.
 */
#include "platform/ui/qt_input.h"

#include <gtest/gtest.h>

namespace wl::ui {
namespace {

TEST(QtInput, VirtualKeyCodes) {
  const std::pair<int, int> cases[] = {
      {Qt::Key_A, 65},       {Qt::Key_Z, 90},       {Qt::Key_0, 48},       {Qt::Key_9, 57},
      {Qt::Key_Space, 32},   {Qt::Key_Return, 13},  {Qt::Key_Enter, 13},   {Qt::Key_Escape, 27},
      {Qt::Key_Tab, 9},      {Qt::Key_Backspace, 8}, {Qt::Key_Left, 37},   {Qt::Key_Up, 38},
      {Qt::Key_Right, 39},   {Qt::Key_Down, 40},    {Qt::Key_F1, 112},     {Qt::Key_F12, 123},
      {Qt::Key_Delete, 46},  {Qt::Key_Home, 36},    {Qt::Key_PageDown, 34}, {Qt::Key_Shift, 16},
      {Qt::Key_Control, 17}, {Qt::Key_Alt, 18},     {Qt::Key_Comma, 188},  {Qt::Key_Exclam, 49},
      {Qt::Key_unknown, 0},
  };
  for (const auto& [key, code] : cases) EXPECT_EQ(VirtualKeyCode(key, Qt::NoModifier), code) << key;
  // With the keypad modifier a digit gets its own code, 101 for 5 rather than the 53 of the main
  // row.
  EXPECT_EQ(VirtualKeyCode(Qt::Key_5, Qt::KeypadModifier), 101);
  EXPECT_EQ(VirtualKeyCode(Qt::Key_Plus, Qt::KeypadModifier), 107);
  EXPECT_EQ(VirtualKeyCode(Qt::Key_Enter, Qt::KeypadModifier), 13);
}

TEST(QtInput, ButtonsAndShiftCodes) {
  EXPECT_EQ(MouseButtonCode(Qt::LeftButton), 1);
  EXPECT_EQ(MouseButtonCode(Qt::RightButton), 2);
  EXPECT_EQ(MouseButtonCode(Qt::MiddleButton), 4);
  EXPECT_EQ(MouseButtonCode(Qt::BackButton), 0);
  // Button codes are bits that combine by OR: left 1 plus middle 4 gives 5.
  EXPECT_EQ(MouseButtonsCode(Qt::LeftButton | Qt::MiddleButton), 5);
  // Shift is 1 and Alt is 4, so together they give 5.
  EXPECT_EQ(ShiftCode(Qt::ShiftModifier | Qt::AltModifier), 5);
  // Control gives 2, and the keypad modifier adds no bit.
  EXPECT_EQ(ShiftCode(Qt::ControlModifier | Qt::KeypadModifier), 2);
}

TEST(QtInput, KeyAsciiCodes) {
  const auto code = [](int key, const QString& text) {
    return KeyAsciiCode(QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
  };
  EXPECT_EQ(code(Qt::Key_Return, QStringLiteral("\r")), 13);
  // Enter counts as 13 even when the event carries no text.
  EXPECT_EQ(code(Qt::Key_Enter, QString()), 13);
  EXPECT_EQ(code(Qt::Key_A, QStringLiteral("a")), 97);
  EXPECT_EQ(code(Qt::Key_Escape, QStringLiteral("\x1b")), 27);
  EXPECT_EQ(code(Qt::Key_F1, QString()), 0);
  // Delete yields 0 although its event text is not empty.
  EXPECT_EQ(code(Qt::Key_Delete, QStringLiteral("\x7f")), 0);
}

}  // namespace
}  // namespace wl::ui
