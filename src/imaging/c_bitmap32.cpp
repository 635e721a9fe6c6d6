/*
 * Manages one 32-bit DIB section: creating and freeing it together with a memory device context,
 * choosing at construction how to draw from the reported OS version, computing fitted sizes and an
 * opacity's constant alpha, and drawing onto another device context by stretching or alpha
 * blending. MemoryDC_ and PreviousBitmap_ record whether the section is selected. LoadDIBinDC,
 * DestroyDIB and DrawFrom each select the replaced bitmap back before a context is deleted or
 * reused.
 */
#include "imaging/c_bitmap32.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/gdi/gdi.h"
#include "platform/system/version.h"

namespace wl::imaging {

namespace {

// Asks first with the extended structure size, then retries with the plain size; when both fail,
// full rendering is assumed. Only the Win32Windows platform is downgraded.
std::int32_t RenderModeFromVersion() {
  sys::OsVersionInfo version;
  version.dwOSVersionInfoSize = sys::kOsVersionInfoExSize;
  if (!sys::GetVersionExA(version)) {
    version = sys::OsVersionInfo{};
    version.dwOSVersionInfoSize = sys::kOsVersionInfoSize;
    if (!sys::GetVersionExA(version)) return RenderModeFull;
  }
  if (version.dwPlatformId != sys::kVerPlatformWin32Windows) return RenderModeFull;
  // Only the low 16 bits of the build number count, read as signed: a low word of 40000 becomes
  // -25536 and counts as below 3000.
  const auto build = static_cast<std::int16_t>(version.dwBuildNumber & 0xFFFFu);
  // Minor version 10 or more, or a build of 3000 or more, keeps alpha blending but not halftone
  // stretching; anything older gets NoAlphaBlend.
  if (version.dwMinorVersion >= 10 || build >= 3000) return RenderModeNoHalftone;
  return RenderModeNoAlphaBlend;
}

}  // namespace

// RenderMode_ is fixed once per object, here.
cBitmap32::cBitmap32() : RenderMode_(RenderModeFromVersion()) {}

cBitmap32::~cBitmap32() { DestroyDIB(); }

std::span<std::uint8_t> cBitmap32::Pixels() const {
  if (DibBits_ == nullptr) return {};
  // ScanWidth times height covers the section's whole memory, since 32-bit rows need no padding.
  return {DibBits_, static_cast<std::size_t>(ScanWidth()) * static_cast<std::size_t>(DibHeight_)};
}

// The screen DC is needed only to make a compatible memory DC and is released before returning;
// callers test the result for nullptr.
std::unique_ptr<gdi::DeviceContext> cBitmap32::CreateScreenCompatibleDC() {
  auto screen = gdi::GetDC(nullptr);
  auto dc = gdi::CreateCompatibleDC(screen.get());
  gdi::ReleaseDC(nullptr, std::move(screen));
  return dc;
}

bool cBitmap32::InitializeDIB(std::int32_t Width, std::int32_t Height) { return CreateSection(Width, Height, true); }

bool cBitmap32::InitializeDIBForOverwrite(std::int32_t Width, std::int32_t Height) {
  return CreateSection(Width, Height, false);
}

bool cBitmap32::CreateSection(std::int32_t Width, std::int32_t Height, bool cleared) {
  DestroyDIB();
  // Rejects a negative width, a zero height and INT32_MIN, whose negation would overflow. A
  // negative height is made positive, so biHeight is positive and the section is bottom-up.
  if (Width < 0 || Height == 0 || Height == std::numeric_limits<std::int32_t>::min()) return false;
  if (Height < 0) Height = -Height;
  // The product is taken in 64 bits: 30000 x 20000 x 4 = 2,400,000,000 exceeds INT32_MAX and is
  // refused.
  const std::int64_t imageSize = std::int64_t{Width} * Height * 4;
  if (imageSize > std::numeric_limits<std::int32_t>::max()) return false;

  gdi::BitmapInfo info;
  // 40 is the BITMAPINFOHEADER size; compression 0 is BI_RGB, uncompressed.
  info.bmiHeader.biSize = 40;
  info.bmiHeader.biWidth = Width;
  info.bmiHeader.biHeight = Height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = 0;
  info.bmiHeader.biSizeImage = static_cast<std::uint32_t>(imageSize);

  auto screen = gdi::GetDC(nullptr);
  // DestroyDIB above already deleted any earlier memory DC, so an owned one is remade for the new
  // section.
  if (OwnDCFlag_) MemoryDC_ = gdi::CreateCompatibleDC(screen.get());
  std::uint8_t* bits = nullptr;
  DibHandle_ = cleared ? gdi::CreateDIBSection(screen.get(), &info, gdi::kDibRgbColors, &bits)
                       : gdi::CreateDIBSectionForOverwrite(screen.get(), &info, gdi::kDibRgbColors, &bits);
  gdi::ReleaseDC(nullptr, std::move(screen));
  // On failure, width, height and bits stay as DestroyDIB left them: zero and nullptr.
  if (DibHandle_ == nullptr) return false;
  DibBits_ = bits;
  DibWidth_ = Width;
  DibHeight_ = Height;
  return true;
}

void cBitmap32::DestroyDIB() {
  if (MemoryDC_ != nullptr) {
    // The replaced bitmap is selected back first, because a bitmap still selected into a DC cannot
    // be deleted.
    if (PreviousBitmap_ != nullptr) gdi::SelectObject(MemoryDC_.get(), PreviousBitmap_);
    gdi::DeleteDC(std::move(MemoryDC_));
  }
  if (DibHandle_ != nullptr) {
    gdi::DeleteObject(std::move(DibHandle_));
    // The original bytes are cleared only when a section existed.
    OriginalBytes_.clear();
  }
  DibWidth_ = 0;
  DibHeight_ = 0;
  DibBits_ = nullptr;
  PreviousBitmap_ = nullptr;
  AlphaFlag_ = false;
  TypeCode_ = ImageTypeNone;
}

gdi::DeviceContext* cBitmap32::LoadDIBinDC(bool bLoad) {
  if (bLoad) {
    if (DibHandle_ == nullptr) return nullptr;
    if (MemoryDC_ == nullptr) MemoryDC_ = CreateScreenCompatibleDC();
    if (MemoryDC_ == nullptr) return nullptr;
    // Already selected by an earlier call: the bitmap it replaced stays the one to restore.
    if (PreviousBitmap_ == nullptr) PreviousBitmap_ = gdi::SelectObject(MemoryDC_.get(), DibHandle_.get());
    return MemoryDC_.get();
  }
  // Unloading puts the replaced bitmap back; the DC is deleted only when the object does not
  // manage its own, so an owned DC survives between loads.
  if (PreviousBitmap_ != nullptr) gdi::SelectObject(MemoryDC_.get(), PreviousBitmap_);
  if (!OwnDCFlag_ && MemoryDC_ != nullptr) gdi::DeleteDC(std::move(MemoryDC_));
  PreviousBitmap_ = nullptr;
  return nullptr;
}

void cBitmap32::ManageOwnDC(bool bManage) {
  // Turning management off selects the section out and deletes the DC; turning it on makes a DC
  // only when there is a section to use it with.
  if (!bManage) {
    if (MemoryDC_ != nullptr) {
      if (DibHandle_ != nullptr && PreviousBitmap_ != nullptr) gdi::SelectObject(MemoryDC_.get(), PreviousBitmap_);
      PreviousBitmap_ = nullptr;
      gdi::DeleteDC(std::move(MemoryDC_));
    }
  } else if (MemoryDC_ == nullptr && DibHandle_ != nullptr) {
    MemoryDC_ = CreateScreenCompatibleDC();
  }
  OwnDCFlag_ = bManage;
}

void cBitmap32::ScaleImage(std::int32_t destWidth, std::int32_t destHeight, std::int32_t& NewWidth,
                           std::int32_t& NewHeight, std::int32_t ScaleMode) const {
  if (DibHandle_ == nullptr) return;
  // Fit and ShrinkOnly keep the aspect ratio by taking the smaller ratio. A 200x100 image into
  // 100x100 gives ratios 0.5 and 1, so r is 0.5 and the result is 100x50.
  if (ScaleMode == ScaleModeFit || ScaleMode == ScaleModeShrinkOnly) {
    float rx = static_cast<float>(static_cast<double>(destWidth) / DibWidth_);
    float ry = static_cast<float>(static_cast<double>(destHeight) / DibHeight_);
    // The cap applies only when both ratios exceed 1: a 50x40 image into 100x100 (ratios 2 and
    // 2.5) stays 50x40, while ratios 2 and 0.5 still shrink by 0.5.
    if (ScaleMode == ScaleModeShrinkOnly && rx > 1 && ry > 1) rx = ry = 1;
    const float r = rx > ry ? ry : rx;
    NewWidth = static_cast<std::int32_t>(std::floor(static_cast<double>(r) * DibWidth_));
    NewHeight = static_cast<std::int32_t>(std::floor(static_cast<double>(r) * DibHeight_));
  } else if (ScaleMode == ScaleModeStretch) {
    NewWidth = destWidth;
    NewHeight = destHeight;
  } else {
    // Any other mode reports the image's own size.
    NewWidth = DibWidth_;
    NewHeight = DibHeight_;
  }
}

// Worked values: 150 gives 50, then 127.5, then 128; -250 also gives 128; 200 gives 0, becomes 100
// and then 255; 1 gives 2.55, then 3.
std::uint8_t cBitmap32::ConstantAlphaFor(std::int32_t Opacity) {
  if (Opacity == 0) return 0;
  std::int64_t o = std::llabs(std::int64_t{Opacity}) % 100;
  if (o == 0) o = 100;
  // nearbyint rounds halves to the even neighbour in the default rounding mode.
  return static_cast<std::uint8_t>(std::nearbyint(static_cast<double>(o) / 100.0 * 255.0));
}

// Takes a temporary width by copying it into a local, since the lvalue overload writes the chosen
// width back.
bool cBitmap32::Render(gdi::DeviceContext* destinationDC, std::int32_t X, std::int32_t Y, std::int32_t&& dX,
                       std::int32_t dY, std::int32_t Opacity) {
  std::int32_t width = dX;
  return Render(destinationDC, X, Y, width, dY, Opacity);
}

// Width and height 0 become the image size, so the image is drawn at its natural size and full
// opacity.
bool cBitmap32::Render(gdi::DeviceContext* destinationDC, std::int32_t X, std::int32_t Y) {
  std::int32_t width = 0;
  return Render(destinationDC, X, Y, width, 0, 100);
}

bool cBitmap32::Render(gdi::DeviceContext* destinationDC, std::int32_t X, std::int32_t Y, std::int32_t& dX,
                       std::int32_t dY, std::int32_t Opacity) {
  if (DibHandle_ == nullptr || destinationDC == nullptr) return false;
  // Opacity 0 counts as success without drawing anything.
  if (Opacity == 0) return true;
  const std::uint8_t constantAlpha = ConstantAlphaFor(Opacity);
  // The chosen width goes back to the caller through dX; dY is only a local copy.
  if (dX < 1) dX = DibWidth_;
  if (dY < 1) dY = DibHeight_;
  return DrawFrom(destinationDC, X, Y, dX, dY, constantAlpha);
}

bool cBitmap32::DrawFrom(gdi::DeviceContext* destinationDC, std::int32_t X, std::int32_t Y, std::int32_t dX,
                         std::int32_t dY, std::uint8_t constantAlpha) {
  // A DC made here is deleted before returning; an existing MemoryDC_ is kept.
  const bool temporary = MemoryDC_ == nullptr;
  if (temporary) MemoryDC_ = CreateScreenCompatibleDC();
  if (MemoryDC_ == nullptr) return false;
  gdi::GdiObject* remembered = nullptr;
  // A set PreviousBitmap_ means LoadDIBinDC already selected the section, so it is neither
  // selected nor restored here.
  if (PreviousBitmap_ == nullptr) remembered = gdi::SelectObject(MemoryDC_.get(), DibHandle_.get());

  bool drawn = false;
  // NoAlphaBlend copies with stretching only, so the opacity and the alpha channel are not
  // applied.
  if (RenderMode_ == RenderModeNoAlphaBlend) {
    drawn = gdi::StretchBlt(destinationDC, X, Y, dX, dY, MemoryDC_.get(), 0, 0, DibWidth_, DibHeight_,
                            gdi::RasterOp::SrcCopy);
  } else {
    gdi::StretchMode previousMode{};
    // Only RenderModeFull switches to halftone stretching, and it restores the previous mode after
    // blending.
    if (RenderMode_ == RenderModeFull) previousMode = gdi::SetStretchBltMode(destinationDC, gdi::StretchMode::Halftone);
    // SourceConstantAlpha carries the opacity; AC_SRC_ALPHA is added only when the image has
    // alpha, so per-pixel alpha is used just then.
    const gdi::BlendFunction blend{gdi::kAcSrcOver, 0, constantAlpha,
                                   static_cast<std::uint8_t>(AlphaFlag_ ? gdi::kAcSrcAlpha : 0)};
    drawn = gdi::AlphaBlend(destinationDC, X, Y, dX, dY, MemoryDC_.get(), 0, 0, DibWidth_, DibHeight_, blend);
    if (RenderMode_ == RenderModeFull) gdi::SetStretchBltMode(destinationDC, previousMode);
  }

  // Restored before a temporary DC is deleted, so the section is never left selected in it.
  if (remembered != nullptr) gdi::SelectObject(MemoryDC_.get(), remembered);
  if (temporary) gdi::DeleteDC(std::move(MemoryDC_));
  return drawn;
}

void cBitmap32::SetOriginalFormat(std::span<const std::uint8_t> bytes) {
  // The bytes are copied, so the caller's span need not outlive the call.
  OriginalBytes_.assign(bytes.begin(), bytes.end());
}

std::unique_ptr<ole::Picture> cBitmap32::WrapHandleAsPicture(std::unique_ptr<gdi::GdiObject>& handle,
                                                             ole::PictureType type) {
  return ole::OleCreatePictureIndirect(type, handle);
}

}  // namespace wl::imaging
