#pragma once
#include <cstdint>

namespace wl::gdi {

// Object type codes as GetObjectType reports them.
enum class ObjectType : std::uint32_t {
  None = 0,
  Pen = 1,
  Brush = 2,
  DC = 3,
  Font = 6,
  Bitmap = 7,
  Region = 8,
  Metafile = 9,
  MemDC = 10,
  EnhMetafile = 13,
  Icon = 100,  // not a GDI object on the platform; GetObjectType gives None for it
};

// Base of every drawing object that a handle can stand for.
class GdiObject {
 public:
  GdiObject() = default;
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  virtual ~GdiObject() = default;
  virtual ObjectType Type() const = 0;
};

}  // namespace wl::gdi
