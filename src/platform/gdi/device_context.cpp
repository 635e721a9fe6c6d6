/*
 * Keeps a two-way link between a memory context and its bitmap. The context's selected_ and the
 * bitmap's selectedInto_ are updated together on every selection, release and destruction, and
 * stockOwner_ ties each stock bitmap to the context that made it.
 */
#include "platform/gdi/device_context.h"

namespace wl::gdi {

DeviceContext::DeviceContext(Kind kind) : kind_(kind) {
  if (kind_ != Kind::Memory) return;
  stockBitmap_ = Bitmap::Create(1, 1, 1, false, false);
  stockBitmap_->stockOwner_ = this;
  stockBitmap_->selectedInto_ = this;
  selected_ = stockBitmap_.get();
}

DeviceContext::~DeviceContext() {
  if (selected_ != nullptr) selected_->selectedInto_ = nullptr;
  selected_ = nullptr;
}

Bitmap* DeviceContext::SelectBitmap(Bitmap* bitmap) {
  if (kind_ != Kind::Memory || bitmap == nullptr) return nullptr;
  // Another context's stock bitmap, or a bitmap already selected elsewhere, is refused.
  if (bitmap->stockOwner_ != nullptr && bitmap->stockOwner_ != this) return nullptr;
  if (bitmap->selectedInto_ != nullptr && bitmap->selectedInto_ != this) return nullptr;
  Bitmap* previous = selected_;
  if (previous == bitmap) return previous;
  if (previous != nullptr) previous->selectedInto_ = nullptr;
  selected_ = bitmap;
  bitmap->selectedInto_ = this;
  return previous;
}

Bitmap* DeviceContext::Target() const {
  return selected_ != nullptr && selected_->BitsPerPixel() == 32 ? selected_ : nullptr;
}

void DeviceContext::ForgetBitmap(const Bitmap* bitmap) {
  if (selected_ != bitmap) return;
  // Screen contexts have no stock bitmap, so selection falls to nullptr.
  selected_ = stockBitmap_.get();
  if (selected_ != nullptr) selected_->selectedInto_ = this;
}

}  // namespace wl::gdi
