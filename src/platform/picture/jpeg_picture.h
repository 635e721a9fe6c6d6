#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "platform/gdi/bitmap.h"
#include "platform/picture/pixel_size_check.h"

namespace wl::gdi {

// Decodes a baseline or progressive JPEG (greyscale, YCbCr, RGB, or CMYK and
// YCCK converted to RGB, with or without restart markers) into a 32-bit
// bottom-up DIB section with the fourth byte of every pixel 0, as a picture
// object's bitmap holds it. Returns nullptr for data that is not such a JPEG,
// is damaged, is larger than kMaxJpegPixels, would need more than
// kMaxJpegMemory, has more than kMaxJpegScans scans or more than
// kMaxJpegScanBlocks blocks in all its scans, or whose size wanted refuses.
//
// With a wanted size, the picture comes out at the smallest of the format's
// own reductions (1/2, 1/4, 1/8) that is still at least that wide and high,
// which is much faster for a picture that is only ever shown smaller; 0 x 0
// (the default) gives the full size.
std::unique_ptr<Bitmap> DecodeJpeg(std::span<const std::uint8_t> bytes, std::int32_t minWidth = 0,
                                   std::int32_t minHeight = 0, const PixelSizeCheck& wanted = {});

// Where DecodeJpegOpaque writes a picture of the given size: its top row and
// the distance from one row to the next in bytes, each row holding at least
// 4 x width bytes. A null top row gives up the decoding.
struct JpegRows {
  std::uint8_t* top = nullptr;
  std::size_t stride = 0;
};
using JpegRowsFor = std::function<JpegRows(std::int32_t width, std::int32_t height)>;

// Decodes a baseline or progressive JPEG (greyscale, YCbCr or RGB) at the same
// size and with the same colours as DecodeJpeg, but top-down straight into
// the caller's memory, the fourth byte of every pixel 255: the words of an
// opaque 0xFFRRGGBB image, with no copy on the way. Returns false where
// DecodeJpeg gives nullptr (or rowsFor gives up); what was written then is
// unspecified. Safe to call from any thread.
bool DecodeJpegOpaque(std::span<const std::uint8_t> bytes, std::int32_t minWidth, std::int32_t minHeight,
                      const JpegRowsFor& rowsFor);

inline constexpr std::int64_t kMaxJpegPixels = std::int64_t{1} << 26;
// Each scan of a progressive JPEG visits every block of the picture, and
// the format sets no limit to their number: a file of more scans than this
// is taken for damaged.
inline constexpr int kMaxJpegScans = 100;
// Nor to the work of its scans, which is the blocks they visit: as many as
// 20 scans over every block of the largest grey picture (normal progressive
// files make about 10 scans over their components). A file whose scans
// visit more is taken for damaged.
inline constexpr std::int64_t kMaxJpegScanBlocks = 20 * (kMaxJpegPixels / 64);
// The decoder's own memory and the decoded picture together. A progressive
// JPEG keeps the coefficients of every block until its last scan, 128 bytes
// a block of each component, as much as twice its picture for CMYK: a file
// that needs more is refused. This is as much as the largest picture and the
// image it is copied into, and a little for the decoder's rows.
inline constexpr std::int64_t kMaxJpegMemory = 2 * 4 * kMaxJpegPixels + (std::int64_t{8} << 20);

}  // namespace wl::gdi
