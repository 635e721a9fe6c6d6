// Device-context and object calls.
#include "platform/gdi/gdi.h"

namespace wl::gdi {

std::unique_ptr<DeviceContext> GetDC(std::nullptr_t /*window*/) {
  // Each call yields a fresh screen-kind context; the window argument is ignored.
  return std::make_unique<DeviceContext>(DeviceContext::Kind::Screen);
}

// The context is destroyed when dc goes out of scope here; only the return value depends on it.
int ReleaseDC(std::nullptr_t /*window*/, std::unique_ptr<DeviceContext> dc) { return dc != nullptr ? 1 : 0; }

std::unique_ptr<DeviceContext> CreateCompatibleDC(const DeviceContext* /*dc*/) {
  return std::make_unique<DeviceContext>(DeviceContext::Kind::Memory);
}

bool DeleteDC(std::unique_ptr<DeviceContext> dc) { return dc != nullptr; }

GdiObject* SelectObject(DeviceContext* dc, GdiObject* object) {
  // Only bitmaps can be selected. Any other type, or a null argument, gives nullptr without
  // touching dc.
  if (dc == nullptr || object == nullptr || object->Type() != ObjectType::Bitmap) return nullptr;
  return dc->SelectBitmap(static_cast<Bitmap*>(object));
}

ObjectType GetObjectType(const GdiObject* object) {
  // Icons are reported as None even though their objects carry a type of their own.
  if (object == nullptr || object->Type() == ObjectType::Icon) return ObjectType::None;
  return object->Type();
}

int GetObjectA(const GdiObject* object, BitmapDescription& out) {
  if (object == nullptr || object->Type() != ObjectType::Bitmap) return 0;
  const auto& bitmap = static_cast<const Bitmap&>(*object);
  out.bmType = 0;
  out.bmWidth = bitmap.Width();
  out.bmHeight = bitmap.Height();
  // The stride is narrowed to int32 for the BITMAP field.
  out.bmWidthBytes = static_cast<std::int32_t>(bitmap.Stride());
  out.bmPlanes = 1;
  out.bmBitsPixel = bitmap.BitsPerPixel();
  // Only DIB sections expose their memory.
  out.bmBits = bitmap.IsDibSection() ? const_cast<std::uint8_t*>(bitmap.Bits().data()) : nullptr;
  return 24;
}

}  // namespace wl::gdi
