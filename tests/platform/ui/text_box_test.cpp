// The text box that takes a new font into its layout once it is shown.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QWidget>

#include "platform/ui/text_box.h"

namespace wl::ui {
namespace {

QFont Sized(int pixels) {
  QFont font;
  font.setPixelSize(pixels);
  return font;
}

// The caret's height follows the font the line edit lays its text out in.
int CaretHeight(const QLineEdit& box) { return box.inputMethodQuery(Qt::ImCursorRectangle).toRect().height(); }

int CaretHeight(const QFont& font) {
  QWidget window;
  auto* plain = new QLineEdit(&window);
  plain->setFont(font);
  window.show();
  return CaretHeight(*plain);
}

TEST(TextBoxTest, FontSetWhileHiddenIsLaidOutWhenShown) {
  const int small = CaretHeight(Sized(10));
  const int large = CaretHeight(Sized(40));
  ASSERT_GT(large, small);

  QWidget window;
  window.setFont(Sized(10));
  auto* box = new TextBox(&window);
  box->setFont(Sized(40));
  EXPECT_EQ(box->font().pixelSize(), 40);
  box->setText(QStringLiteral("192.168.0.1"));
  window.show();
  EXPECT_EQ(CaretHeight(*box), large);
  EXPECT_EQ(box->text(), QStringLiteral("192.168.0.1"));
}

TEST(TextBoxTest, FontSetWhileShownIsLaidOutAtOnce) {
  QWidget window;
  auto* box = new TextBox(&window);
  box->setFont(Sized(10));
  window.show();
  box->setFont(Sized(40));
  EXPECT_EQ(CaretHeight(*box), CaretHeight(Sized(40)));
}

}  // namespace
}  // namespace wl::ui
