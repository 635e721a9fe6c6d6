#pragma once
#include <cstdint>
#include <memory>
#include <span>

#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_object.h"

namespace wl::gdi {

// A Windows metafile (placeable or plain) or an enhanced metafile, parsed and
// ready to be played onto a device context. The picture object holds one of
// these for its metafile types; as a handle it is a metafile or an enhanced
// metafile.
class Metafile : public GdiObject {
 public:
  enum class Kind { Windows, Enhanced };

  // nullptr when the bytes are neither kind, or are damaged.
  static std::unique_ptr<Metafile> Load(std::span<const std::uint8_t> bytes);

  ObjectType Type() const override {
    return MetafileKind() == Kind::Enhanced ? ObjectType::EnhMetafile : ObjectType::Metafile;
  }
  virtual Kind MetafileKind() const = 0;
  // The picture's size in HIMETRIC units (0.01 mm); both above 0.
  virtual std::int32_t HimetricWidth() const = 0;
  virtual std::int32_t HimetricHeight() const = 0;
  // Plays the whole picture, upright, stretched onto the rectangle of the
  // context's selected 32-bit bitmap. Pixels it paints get their fourth byte
  // 0; pixels it does not paint keep their bytes. False when nothing could
  // be played.
  virtual bool Play(DeviceContext& dc, std::int32_t x, std::int32_t y, std::int32_t width,
                    std::int32_t height) const = 0;
};

}  // namespace wl::gdi
