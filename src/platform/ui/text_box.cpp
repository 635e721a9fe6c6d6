/*
 * Defers a hidden box's font-change handling: the event is noted and only the base widget sees it,
 * and on the next show a synthetic FontChange is replayed through the line edit before the line
 * edit's own showEvent runs.
 */
#include "platform/ui/text_box.h"

#include <QEvent>

namespace wl::ui {

TextBox::TextBox(QWidget* parent) : QLineEdit(parent) {}

void TextBox::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange && !isVisible()) {
    fontPending_ = true;
    QWidget::changeEvent(event);  // everything but the line edit's new layout
    return;
  }
  QLineEdit::changeEvent(event);
}

void TextBox::showEvent(QShowEvent* event) {
  if (fontPending_) {
    fontPending_ = false;
    QEvent fontChange(QEvent::FontChange);
    QLineEdit::changeEvent(&fontChange);
  }
  QLineEdit::showEvent(event);
}

}  // namespace wl::ui
