#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace wl::mem {

// A byte buffer of a size fixed when it is made, for an output whose largest
// size is known before it is written but which may stop short of it. A small
// buffer is memory the allocator mostly holds already, warm; from
// kOwnPagesFrom bytes on it is address space reserved at once in pages of its
// own, so that pages never written take no memory and read as zero, and
// pages done with can be handed back (ReleasePages). Bytes not written are
// indeterminate in a small buffer.
class PageBuffer {
 public:
  static constexpr std::size_t kOwnPagesFrom = std::size_t{16} << 20;

  PageBuffer() = default;
  PageBuffer(const PageBuffer&) = delete;
  PageBuffer& operator=(const PageBuffer&) = delete;
  ~PageBuffer();

  // Replaces the buffer by one of size bytes; false, with no buffer, when
  // the memory cannot be had.
  bool Allocate(std::size_t size);
  std::size_t size() const { return size_; }
  std::uint8_t* data() { return data_; }
  std::span<std::uint8_t> Bytes() { return {data_, size_}; }
  // True when the bytes lie in pages of the buffer's own.
  bool OwnPages() const { return mapped_ != 0; }

 private:
  void Free();

  std::unique_ptr<std::uint8_t[]> small_;
  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t mapped_ = 0;  // whole pages of a buffer of its own pages
};

// Asks the system to back bytes with large pages where it can, when they are
// at least kLargePagesFrom: a large buffer written front to back then takes
// one page fault for each large page rather than for each page. A hint only;
// the bytes stay as they are.
inline constexpr std::size_t kLargePagesFrom = PageBuffer::kOwnPagesFrom;
void PreferLargePages(std::span<std::uint8_t> bytes);

// Hands the whole memory pages inside done back to the system; afterwards
// they read as zero. For bytes that will not be read again, in pages of the
// caller's own such as those of a PageBuffer with OwnPages: a large output
// consumed front to back then takes memory only for the part not yet
// consumed. Returns how many leading bytes of done need not be passed again
// (up to the end of the last page released, 0 when none was), so that the
// next call can start there.
std::size_t ReleasePages(std::span<std::uint8_t> done);

}  // namespace wl::mem
