#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace wl::mem {

// A byte buffer in memory pages of its own, for large outputs of unknown
// final size: it grows without copying its bytes (the pages are moved, not
// copied), and bytes it has not been given read as zero and take no memory
// until they are written.
class PageBuffer {
 public:
  PageBuffer() = default;
  PageBuffer(const PageBuffer&) = delete;
  PageBuffer& operator=(const PageBuffer&) = delete;
  ~PageBuffer();

  // Keeps the leading bytes; bytes added read as zero. False, with the
  // buffer unchanged, when the memory cannot be had.
  bool Resize(std::size_t size);
  std::size_t size() const { return size_; }
  std::uint8_t* data() { return data_; }
  std::span<std::uint8_t> Bytes() { return {data_, size_}; }

 private:
  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t mapped_ = 0;  // whole pages
};

// Hands the whole memory pages inside done back to the system; afterwards
// they read as zero. For bytes that will not be read again, in memory of the
// caller's own such as a PageBuffer: a large output consumed front to back
// then takes memory only for the part not yet consumed. Returns how many
// leading bytes of done need not be passed again (up to the end of the last
// page released, 0 when none was), so that the next call can start there.
std::size_t ReleasePages(std::span<std::uint8_t> done);

}  // namespace wl::mem
