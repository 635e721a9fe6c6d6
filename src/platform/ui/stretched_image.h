#pragma once
#include <QImage>
#include <QWidget>

#include "platform/gdi/bitmap.h"

namespace wl::ui {

// An image control that stretches its picture over its whole area, whatever
// the picture's own size. Without a picture it is transparent.
class StretchedImage final : public QWidget {
  Q_OBJECT
 public:
  explicit StretchedImage(QWidget* parent);

  // Takes a copy of a 32-bit bitmap's pixels; other depths clear the picture.
  void SetPicture(const gdi::Bitmap& picture);
  void ClearPicture();
  const QImage& Picture() const { return picture_; }

  // The picture as it is drawn at the control's present size.
  const QImage& Stretched();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
  QImage stretched_;
};

}  // namespace wl::ui
