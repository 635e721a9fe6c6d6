/*
 * Holds three free helpers: row size in bytes for a bitmap row, padded to 32 bits with overflow
 * checks; a picture loaded from a byte range, copied into a movable global block and read through
 * a stream over it; and a 32-bit byte swap.
 */
#include "imaging/mdl_gdi.h"

#include <cstring>
#include <limits>

#include "platform/memory/global_memory.h"
#include "platform/memory/memory_stream.h"

namespace wl::imaging::mdlGDI {

std::optional<std::int32_t> RowBytesAligned(std::uint8_t bitCount, std::int32_t width) {
  const std::int64_t product = std::int64_t{bitCount} * width;
  if (product > std::numeric_limits<std::int32_t>::max() || product < std::numeric_limits<std::int32_t>::min()) {
    return std::nullopt;
  }
  // Example: 24 bits by width 5 gives 120 + 31 = 151, rounded down to 128 bits, which is 16 bytes.
  const std::int64_t padded = product + 31;
  if (padded > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>((padded & ~std::int64_t{31}) / 8);
}

std::unique_ptr<ole::Picture> PictureFromBytes(std::span<const std::uint8_t> bytes, std::int32_t first,
                                               std::int32_t length, const ole::PictureSizeCheck& wanted) {
  // length is compared with the bytes left after first, so first + length is never formed and
  // cannot overflow.
  if (first < 0 || length < 0 || static_cast<std::size_t>(first) > bytes.size() ||
      static_cast<std::size_t>(length) > bytes.size() - static_cast<std::size_t>(first)) {
    return nullptr;
  }
  auto block = mem::GlobalAlloc(mem::kGmemMoveable, static_cast<std::size_t>(length));
  if (block == nullptr) return nullptr;
  std::uint8_t* locked = mem::GlobalLock(block.get());
  // If locking fails, block is still owned here and is released on return.
  if (locked == nullptr) return nullptr;
  if (length > 0) std::memcpy(locked, bytes.data() + first, static_cast<std::size_t>(length));
  mem::GlobalUnlock(block.get());
  // The block's ownership moves into the stream here.
  auto stream = mem::CreateStreamOnHGlobal(std::move(block));
  if (stream == nullptr) return nullptr;
  return ole::OleLoadPicture(stream.get(), 0, false, wanted);
}

std::int32_t SwapByteOrder32(std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  // Example: 0x11223344 becomes 0x44332211.
  const std::uint32_t swapped = (v >> 24) | ((v >> 8) & 0x0000FF00u) | ((v << 8) & 0x00FF0000u) | (v << 24);
  return static_cast<std::int32_t>(swapped);
}

}  // namespace wl::imaging::mdlGDI
