/*
 * Gives out global memory blocks after checking the flags and the size, and keeps a lock count
 * that each lock raises and each unlock lowers.
 */
#include "platform/memory/global_memory.h"

namespace wl::mem {

std::unique_ptr<GlobalMemory> GlobalAlloc(std::uint32_t flags, std::size_t size) {
  if ((flags & ~(kGmemMoveable | kGmemZeroInit)) != 0 || size > kMaxGlobalBlock) return nullptr;
  return std::make_unique<GlobalMemory>(size);
}

std::uint8_t* GlobalLock(GlobalMemory* block) {
  if (block == nullptr) return nullptr;
  ++block->locks_;
  return block->bytes_.data();
}

bool GlobalUnlock(GlobalMemory* block) {
  // Unlocking a block that has no locks fails rather than wrapping the count below zero.
  if (block == nullptr || block->locks_ == 0) return false;
  --block->locks_;
  return block->locks_ > 0;
}

std::size_t GlobalSize(const GlobalMemory* block) { return block == nullptr ? 0 : block->Size(); }

}  // namespace wl::mem
