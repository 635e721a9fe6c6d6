#pragma once
#include <QLineEdit>

namespace wl::ui {

// A text box that lays its text out for a new font only once it is shown.
// A plain line edit does that at once, loading the font's face even when the
// box is hidden; a box that is never shown so never loads its face.
// font() is the box's font all the time.
class TextBox final : public QLineEdit {
 public:
  explicit TextBox(QWidget* parent);

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  bool fontPending_ = false;
};

}  // namespace wl::ui
