/*
 * Shows one opaque RGB32 picture scaled to fill the whole widget, ignoring aspect ratio. A 32-bit
 * bitmap is copied row by row into a QImage and handed to the QImage SetPicture, which clears
 * instead for anything null or not RGB32. Stretched() rebuilds the scaled copy only when it no
 * longer matches the widget size, and paintEvent draws that copy at the origin.
 */
#include "platform/ui/stretched_image.h"

#include <QPainter>
#include <cstring>

#include "platform/picture/jpeg_picture.h"

namespace wl::ui {

StretchedImage::StretchedImage(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  setFocusPolicy(Qt::NoFocus);
}

void StretchedImage::SetPicture(const gdi::Bitmap& picture) {
  if (picture.BitsPerPixel() != 32) {
    ClearPicture();
    return;
  }
  QImage image(picture.Width(), picture.Height(), QImage::Format_RGB32);
  for (std::int32_t y = 0; y < picture.Height(); ++y) {
    std::span<const std::uint8_t> source = picture.Row(y);
    auto* target = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
    for (std::int32_t x = 0; x < picture.Width(); ++x) {
      std::uint32_t word = 0;
      // memcpy reads each 4-byte pixel at offset x*4 without needing the row to be aligned for a
      // 32-bit load.
      std::memcpy(&word, source.data() + std::size_t(x) * 4, 4);
      target[x] = word | 0xFF000000u;  // a bitmap has no alpha: every pixel shows
    }
  }
  SetPicture(std::move(image));
}

void StretchedImage::SetPicture(QImage picture, QImage stretched) {
  if (picture.isNull() || picture.format() != QImage::Format_RGB32) {
    ClearPicture();
    return;
  }
  picture_ = std::move(picture);
  stretched_ = std::move(stretched);
  update();
}

QImage StretchedImage::DecodeJpegPicture(std::span<const std::uint8_t> bytes, std::int32_t minWidth,
                                         std::int32_t minHeight) {
  QImage image;
  // The callback runs once the output size is known; it allocates the image and gives the decoder
  // the image's own rows and stride, so pixels land in place, or returns an empty JpegRows if
  // allocation failed.
  const bool decoded = gdi::DecodeJpegOpaque(bytes, minWidth, minHeight, [&image](std::int32_t w, std::int32_t h) {
    image = QImage(w, h, QImage::Format_RGB32);
    if (image.isNull()) return gdi::JpegRows{};
    return gdi::JpegRows{image.bits(), static_cast<std::size_t>(image.bytesPerLine())};
  });
  return decoded ? image : QImage();
}

QImage StretchedImage::Stretch(const QImage& picture, QSize size) {
  return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void StretchedImage::ClearPicture() {
  picture_ = QImage();
  stretched_ = QImage();
  update();
}

const QImage& StretchedImage::Stretched() {
  // A stretched image passed to SetPicture is drawn as is while its size matches; e.g. a 200x100
  // copy serves until a resize to 201x100 triggers a rescale.
  if (!picture_.isNull() && stretched_.size() != size()) {
    stretched_ = Stretch(picture_, size());
  }
  return stretched_;
}

void StretchedImage::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(0, 0, Stretched());
}

}  // namespace wl::ui
