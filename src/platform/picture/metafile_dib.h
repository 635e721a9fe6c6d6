#pragma once
// The device-independent bitmaps that metafile records carry.
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <span>

namespace wl::gdi {

// Largest bitmap a metafile record may carry: 16 M pixels.
inline constexpr std::int64_t kMaxMetafileBitmapPixels = std::int64_t{1} << 24;

// True when info (header and colour table) describes a bitmap of a layout
// DecodeMetafileDib reads, of a sane size, that bits can hold.
bool IsPlausibleDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits);

// The bitmap as opaque 32-bit pixels, top row first; a null image when it
// cannot be read. Core (12-byte) and info headers of 40 bytes or more; 1, 4,
// 8, 16, 24 and 32 bits; uncompressed, bit fields, RLE8 and RLE4.
QImage DecodeMetafileDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits);

}  // namespace wl::gdi

namespace wl::gdi {

// Bytes of a packed bitmap's header and colour table (where its bits begin);
// 0 when the header cannot be read.
std::size_t PackedDibInfoSize(std::span<const std::uint8_t> packed);
// A packed bitmap: header, colour table and bits in one block.
QImage DecodePackedDib(std::span<const std::uint8_t> packed);

}  // namespace wl::gdi

namespace wl::gdi {

// True when info is a header of a kind DecodeMetafileDib knows whose own
// fields are impossible: a size below 1 pixel or above the limit, or fewer
// bits than its rows need. Headers of other kinds are not judged.
bool IsDamagedDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits);

}  // namespace wl::gdi
