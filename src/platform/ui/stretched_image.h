#pragma once
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <span>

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
  // An opaque picture as it is (Format_RGB32), with the same picture already
  // stretched to some size (drawn while that is the control's size; empty
  // for none). Clears the picture for a null or other-format image.
  void SetPicture(QImage picture, QImage stretched = {});
  void ClearPicture();

  // A JPEG decoded straight into a picture for SetPicture, at DecodeJpeg's
  // size for the wanted size (null for data that is not a JPEG); and a
  // picture stretched as the control draws it. Both run on any thread.
  static QImage DecodeJpegPicture(std::span<const std::uint8_t> bytes, std::int32_t minWidth, std::int32_t minHeight);
  static QImage Stretch(const QImage& picture, QSize size);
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
