#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "platform/picture/picture.h"

// The free routines that the image classes share.
namespace wl::imaging::mdlGDI {

// True when the dynamic array has never been given storage. Our arrays are
// vectors: one that holds no element counts as never sized.
template <class Array>
bool IsArrayUnset(const Array& array) {
  return array.empty();
}

// The bytes of one bitmap row padded to a multiple of 4; nullopt when the
// product bitCount x width does not fit 32 bits.
std::optional<std::int32_t> RowBytesAligned(std::uint8_t bitCount, std::int32_t width);

// The platform's picture loader over length bytes of bytes from index first.
// nullptr when the range does not lie inside bytes, the loader cannot decode
// the data, or wanted refuses the picture's size.
std::unique_ptr<ole::Picture> PictureFromBytes(std::span<const std::uint8_t> bytes, std::int32_t first,
                                               std::int32_t length, const ole::PictureSizeCheck& wanted = {});

// The four bytes of value in reverse order: a big-endian field in host order.
std::int32_t SwapByteOrder32(std::int32_t value);

}  // namespace wl::imaging::mdlGDI
