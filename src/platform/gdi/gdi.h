#pragma once
// The drawing calls, under the names and with the results the callers know
// from the platform. Handles are pointers to our objects (nullptr is the empty
// handle); created objects come back as owners. Every call clips to its target
// and fails with the platform's failure value on bad arguments.
#include <cstdint>
#include <memory>
#include <span>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/colour.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/dib_types.h"
#include "platform/gdi/icon.h"
#include "platform/gdi/region.h"

namespace wl::gdi {

// Device contexts
std::unique_ptr<DeviceContext> GetDC(std::nullptr_t window);
int ReleaseDC(std::nullptr_t window, std::unique_ptr<DeviceContext> dc);  // 1, or 0 for nullptr
std::unique_ptr<DeviceContext> CreateCompatibleDC(const DeviceContext* dc);  // nullptr dc: like the screen
bool DeleteDC(std::unique_ptr<DeviceContext> dc);
// Bitmaps only; returns the object replaced, nullptr on failure.
GdiObject* SelectObject(DeviceContext* dc, GdiObject* object);

// Objects
ObjectType GetObjectType(const GdiObject* object);  // None for nullptr and icons
// Fills the BITMAP description of a bitmap; returns the bytes written (24), 0 on failure.
int GetObjectA(const GdiObject* object, BitmapDescription& out);
template <class T>
bool DeleteObject(std::unique_ptr<T> object) {
  return object != nullptr;
}

// Device-independent bitmaps
// 32-bit (and 1/4/8/16/24-bit) BI_RGB sections; *bits receives the pixel memory.
std::unique_ptr<Bitmap> CreateDIBSection(const DeviceContext* dc, const BitmapInfo* info, std::uint32_t usage,
                                         std::uint8_t** bits);
// The same section with its pixel memory left uninitialised (a new section
// otherwise holds zeros), for a caller that writes every byte before anything
// reads it.
std::unique_ptr<Bitmap> CreateDIBSectionForOverwrite(const DeviceContext* dc, const BitmapInfo* info,
                                                     std::uint32_t usage, std::uint8_t** bits);
// A device bitmap (32 bits per pixel, like the screen), initialised from bits
// of any supported layout when init is kCbmInit. bits must hold every row.
std::unique_ptr<Bitmap> CreateDIBitmap(const DeviceContext* dc, const BitmapInfoHeader* header, std::uint32_t init,
                                       std::span<const std::uint8_t> bits, const BitmapInfo* info, std::uint32_t usage);
// Copies scan lines of a bitmap into out in the layout info asks for; with an
// empty out, fills in info's header only. Returns the lines copied, 0 on failure.
int GetDIBits(const DeviceContext* dc, const Bitmap* bitmap, std::uint32_t startScan, std::uint32_t lines,
              std::span<std::uint8_t> out, BitmapInfo& info, std::uint32_t usage);
// Returns the lines set, 0 on failure.
int SetDIBitsToDevice(DeviceContext* dc, std::int32_t xDest, std::int32_t yDest, std::uint32_t width,
                      std::uint32_t height, std::int32_t xSrc, std::int32_t ySrc, std::uint32_t startScan,
                      std::uint32_t lines, std::span<const std::uint8_t> bits, const BitmapInfo& info,
                      std::uint32_t usage);

// Pixels and lines (one-pixel solid pen of the context's pen colour)
Colour SetPixel(DeviceContext* dc, std::int32_t x, std::int32_t y, Colour colour);  // kInvalidColour on failure
Colour GetPixel(const DeviceContext* dc, std::int32_t x, std::int32_t y);
Colour SetDCPenColor(DeviceContext* dc, Colour colour);  // returns the previous colour
bool MoveToEx(DeviceContext* dc, std::int32_t x, std::int32_t y, Point* previous);
bool LineTo(DeviceContext* dc, std::int32_t x, std::int32_t y);  // end point not drawn
// Outline only (hollow brush), right and bottom exclusive.
bool RoundRect(DeviceContext* dc, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
               std::int32_t ellipseWidth, std::int32_t ellipseHeight);

// Regions
std::unique_ptr<Region> CreateRectRgn(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
std::unique_ptr<Region> CreateRoundRectRgn(std::int32_t left, std::int32_t top, std::int32_t right,
                                           std::int32_t bottom, std::int32_t ellipseWidth,
                                           std::int32_t ellipseHeight);
RegionKind CombineRgn(Region* dest, const Region* a, const Region* b, RegionCombine mode);
bool PtInRegion(const Region* region, std::int32_t x, std::int32_t y);

// Fills and copies
bool GradientFill(DeviceContext* dc, std::span<const TriVertex> vertices, std::span<const GradientRectIndex> rects,
                  GradientMode mode);
StretchMode SetStretchBltMode(DeviceContext* dc, StretchMode mode);  // previous mode; 0 on failure
bool StretchBlt(DeviceContext* dest, std::int32_t xDest, std::int32_t yDest, std::int32_t wDest, std::int32_t hDest,
                const DeviceContext* src, std::int32_t xSrc, std::int32_t ySrc, std::int32_t wSrc, std::int32_t hSrc,
                RasterOp rop);
bool BitBlt(DeviceContext* dest, std::int32_t xDest, std::int32_t yDest, std::int32_t width, std::int32_t height,
            const DeviceContext* src, std::int32_t xSrc, std::int32_t ySrc, RasterOp rop);
bool AlphaBlend(DeviceContext* dest, std::int32_t xDest, std::int32_t yDest, std::int32_t wDest, std::int32_t hDest,
                const DeviceContext* src, std::int32_t xSrc, std::int32_t ySrc, std::int32_t wSrc, std::int32_t hSrc,
                BlendFunction blend);

// Icons
std::unique_ptr<Icon> CreateIconIndirect(const IconInfo& info);
bool GetIconInfo(const GdiObject* icon, IconInfo& out);

}  // namespace wl::gdi
