#include "platform/memory/page_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace wl::mem {
namespace {

std::size_t PageSize() {
  static const auto size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return size;
}

std::size_t WholePages(std::size_t bytes) { return (bytes + PageSize() - 1) / PageSize() * PageSize(); }

}  // namespace

PageBuffer::~PageBuffer() {
  if (data_ != nullptr) ::munmap(data_, mapped_);
}

bool PageBuffer::Resize(std::size_t size) {
  if (size < size_) {
    // The dropped bytes must read as zero should the buffer grow again.
    const std::size_t keptPages = WholePages(size);
    std::memset(data_ + size, 0, std::min(size_, keptPages) - size);
    if (size_ > keptPages) ReleasePages({data_ + keptPages, size_ - keptPages});
    size_ = size;
    return true;
  }
  const std::size_t wanted = WholePages(size);
  if (wanted > mapped_) {
    void* moved = data_ == nullptr ? ::mmap(nullptr, wanted, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                                   : ::mremap(data_, mapped_, wanted, MREMAP_MAYMOVE);
    if (moved == MAP_FAILED) return false;
    data_ = static_cast<std::uint8_t*>(moved);
    mapped_ = wanted;
  }
  size_ = size;
  return true;
}

std::size_t ReleasePages(std::span<std::uint8_t> done) {
  const auto begin = reinterpret_cast<std::uintptr_t>(done.data());
  const std::uintptr_t first = (begin + PageSize() - 1) / PageSize() * PageSize();
  const std::uintptr_t last = (begin + done.size()) / PageSize() * PageSize();
  if (last <= first) return 0;
  ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
  return last - begin;
}

}  // namespace wl::mem
