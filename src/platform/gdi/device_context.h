#pragma once
#include <memory>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/colour.h"
#include "platform/gdi/dib_types.h"
#include "platform/gdi/geometry.h"
#include "platform/gdi/gdi_object.h"

namespace wl::gdi {

// A device context: the screen's, or a memory context that draws into the
// bitmap selected into it. A new memory context holds a 1 x 1 monochrome
// stock bitmap, as on the platform; drawing on it changes nothing visible.
class DeviceContext final : public GdiObject {
 public:
  enum class Kind { Screen, Memory };

  explicit DeviceContext(Kind kind);
  ~DeviceContext() override;

  ObjectType Type() const override { return kind_ == Kind::Screen ? ObjectType::DC : ObjectType::MemDC; }
  Kind ContextKind() const { return kind_; }

  // Selects a bitmap; returns the one it replaces, or nullptr when the bitmap
  // cannot be selected (null, or selected into another context).
  Bitmap* SelectBitmap(Bitmap* bitmap);
  Bitmap* SelectedBitmap() const { return selected_; }
  // The selected bitmap when it can be drawn on (32 bits per pixel), else nullptr.
  Bitmap* Target() const;

  Colour PenColour() const { return penColour_; }
  void SetPenColour(Colour c) { penColour_ = c; }
  Point CurrentPosition() const { return position_; }
  void SetCurrentPosition(Point p) { position_ = p; }
  StretchMode GetStretchMode() const { return stretchMode_; }
  void SetStretchModeValue(StretchMode m) { stretchMode_ = m; }
  // The stretch mode that was set when AlphaBlend last accepted a call onto
  // this context, 0 before the first. The blend samples the nearest pixel in
  // every mode, as on the platform, so its pixels do not tell the mode.
  StretchMode StretchModeAtLastBlend() const { return blendStretchMode_; }
  void NoteBlend() { blendStretchMode_ = stretchMode_; }

 private:
  friend class Bitmap;
  void ForgetBitmap(const Bitmap* bitmap);

  Kind kind_;
  std::unique_ptr<Bitmap> stockBitmap_;
  Bitmap* selected_ = nullptr;
  Colour penColour_ = 0;
  Point position_{};
  StretchMode stretchMode_ = StretchMode::BlackOnWhite;
  StretchMode blendStretchMode_{};
};

}  // namespace wl::gdi
