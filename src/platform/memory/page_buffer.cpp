/*
 * Backs a PageBuffer with an allocator array below kOwnPagesFrom, or from that size on with an
 * anonymous mapping of whole pages. It also wraps the madvise hints for large pages and for
 * handing pages back. Free undoes whichever one Allocate made, so Allocate can replace a buffer
 * and the destructor can end one; a nonzero mapped_ tells the two kinds apart. The hints touch
 * only pages that lie wholly inside the given bytes, so bytes that share a page with other data
 * are left alone.
 */
#include "platform/memory/page_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <utility>

namespace wl::mem {
namespace {

std::size_t PageSize() {
  static const auto size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return size;
}

// Rounds up to whole pages: with 4096-byte pages, 5000 bytes give 8192.
std::size_t WholePages(std::size_t bytes) { return (bytes + PageSize() - 1) / PageSize() * PageSize(); }

// The whole pages inside bytes, as [first, last) addresses; empty when none.
std::pair<std::uintptr_t, std::uintptr_t> WholePagesIn(std::span<std::uint8_t> bytes) {
  const auto begin = reinterpret_cast<std::uintptr_t>(bytes.data());
  const std::uintptr_t first = (begin + PageSize() - 1) / PageSize() * PageSize();
  // first rounds the start up and last rounds the end down. A span within one page gives first
  // above last, which max turns into an empty range.
  const std::uintptr_t last = (begin + bytes.size()) / PageSize() * PageSize();
  return {first, std::max(first, last)};
}

}  // namespace

PageBuffer::~PageBuffer() { Free(); }

void PageBuffer::Free() {
  if (mapped_ != 0) ::munmap(data_, mapped_);
  small_.reset();
  data_ = nullptr;
  size_ = 0;
  mapped_ = 0;
}

bool PageBuffer::Allocate(std::size_t size) {
  Free();
  if (size < kOwnPagesFrom) {
    try {
      small_ = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    } catch (const std::bad_alloc&) {
      return false;
    }
    data_ = small_.get();
  } else {
    const std::size_t pages = WholePages(size);
    void* mapped = ::mmap(nullptr, pages, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED) return false;
    data_ = static_cast<std::uint8_t*>(mapped);
    mapped_ = pages;
    PreferLargePages({data_, mapped_});
  }
  size_ = size;
  return true;
}

void PreferLargePages(std::span<std::uint8_t> bytes) {
  if (bytes.size() < kLargePagesFrom) return;
  const auto [first, last] = WholePagesIn(bytes);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

std::size_t ReleasePages(std::span<std::uint8_t> done) {
  const auto [first, last] = WholePagesIn(done);
  if (last == first) return 0;
  // Out of large pages first: the system would otherwise fill a large page
  // of them again in the background, taking back the memory handed back.
  ::madvise(reinterpret_cast<void*>(first), last - first, MADV_NOHUGEPAGE);
  ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
  return last - reinterpret_cast<std::uintptr_t>(done.data());
}

}  // namespace wl::mem
