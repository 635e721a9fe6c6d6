#pragma once
#include <QKeyEvent>
#include <QMouseEvent>
#include <cstdint>

namespace wl::ui {

// Qt's input values in the codes a hosted control receives.

// One button: 1 left, 2 right, 4 middle; 0 for others.
std::int16_t MouseButtonCode(Qt::MouseButton button);
// The held buttons as a sum of those codes.
std::int16_t MouseButtonsCode(Qt::MouseButtons buttons);
// Shift 1, Ctrl 2, Alt 4, added up.
std::int16_t ShiftCode(Qt::KeyboardModifiers modifiers);
// The virtual-key code of a key (65 to 90 for letters, 13 Enter, 27 Esc,
// 37 to 40 arrows, 112 on for F1 ...); 0 when the key has none.
std::int16_t VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers);
// The character code a key press delivers: the first character of the text,
// 13 for Enter; 0 when the key produces no character.
std::int16_t KeyAsciiCode(const QKeyEvent& event);

}  // namespace wl::ui
