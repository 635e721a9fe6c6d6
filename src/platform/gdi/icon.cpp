/*
 * Builds icon objects from an IconInfo and reads them back out. Each bitmap goes through Clone in
 * both directions, so the Icon and the IconInfo each hold their own unique_ptr.
 */
#include "platform/gdi/icon.h"

#include "platform/gdi/gdi.h"

namespace wl::gdi {

Icon::Icon(bool isIcon, std::uint32_t xHotspot, std::uint32_t yHotspot, std::unique_ptr<Bitmap> mask,
           std::unique_ptr<Bitmap> colour)
    : isIcon_(isIcon), xHotspot_(xHotspot), yHotspot_(yHotspot), mask_(std::move(mask)), colour_(std::move(colour)) {}

namespace {

// A null bitmap stays null; otherwise the result is whatever Clone returns, and callers test it
// for null.
std::unique_ptr<Bitmap> CopyOf(const Bitmap* bitmap) { return bitmap != nullptr ? bitmap->Clone() : nullptr; }

}  // namespace

std::unique_ptr<Icon> CreateIconIndirect(const IconInfo& info) {
  // The mask is required; a null colour bitmap is accepted.
  if (info.hbmMask == nullptr) return nullptr;
  auto mask = CopyOf(info.hbmMask.get());
  auto colour = CopyOf(info.hbmColor.get());
  // Fails when a present bitmap's Clone gave null, so no partly built icon is returned.
  if (mask == nullptr || (info.hbmColor != nullptr && colour == nullptr)) return nullptr;
  return std::make_unique<Icon>(info.fIcon, info.xHotspot, info.yHotspot, std::move(mask), std::move(colour));
}

bool GetIconInfo(const GdiObject* icon, IconInfo& out) {
  // The type check guards the static_cast; any other object gives false and leaves out untouched.
  if (icon == nullptr || icon->Type() != ObjectType::Icon) return false;
  const auto& source = static_cast<const Icon&>(*icon);
  out.fIcon = source.IsIcon();
  out.xHotspot = source.HotspotX();
  out.yHotspot = source.HotspotY();
  out.hbmMask = CopyOf(source.Mask());
  out.hbmColor = CopyOf(source.Colour());
  // The fields of out are written before this test, so a false result can still change them.
  return out.hbmMask != nullptr;
}

}  // namespace wl::gdi
