#pragma once
#include <cstdint>
#include <memory>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/gdi_object.h"

namespace wl::gdi {

// What GetIconInfo hands out: copies of the icon's bitmaps that the caller owns.
struct IconInfo {
  bool fIcon = true;  // false for a cursor
  std::uint32_t xHotspot = 0;
  std::uint32_t yHotspot = 0;
  std::unique_ptr<Bitmap> hbmMask;
  std::unique_ptr<Bitmap> hbmColor;  // nullptr for a monochrome icon
};

// An icon or cursor object: a colour bitmap, an AND mask and a hot spot.
class Icon final : public GdiObject {
 public:
  Icon(bool isIcon, std::uint32_t xHotspot, std::uint32_t yHotspot, std::unique_ptr<Bitmap> mask,
       std::unique_ptr<Bitmap> colour);
  ObjectType Type() const override { return ObjectType::Icon; }

  bool IsIcon() const { return isIcon_; }
  std::uint32_t HotspotX() const { return xHotspot_; }
  std::uint32_t HotspotY() const { return yHotspot_; }
  const Bitmap* Mask() const { return mask_.get(); }
  const Bitmap* Colour() const { return colour_.get(); }

 private:
  bool isIcon_;
  std::uint32_t xHotspot_;
  std::uint32_t yHotspot_;
  std::unique_ptr<Bitmap> mask_;
  std::unique_ptr<Bitmap> colour_;
};

}  // namespace wl::gdi
