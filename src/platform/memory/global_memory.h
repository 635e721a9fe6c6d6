#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace wl::mem {

// Allocation flags of GlobalAlloc.
inline constexpr std::uint32_t kGmemFixed = 0x0000;
inline constexpr std::uint32_t kGmemMoveable = 0x0002;
inline constexpr std::uint32_t kGmemZeroInit = 0x0040;

// The largest block GlobalAlloc hands out; bigger requests fail, as an
// allocation the machine cannot serve would.
inline constexpr std::size_t kMaxGlobalBlock = std::size_t{1} << 30;

// A global memory block: owned bytes with a lock count. The bytes of a new
// block are zero whatever the flags say.
class GlobalMemory {
 public:
  explicit GlobalMemory(std::size_t size) : bytes_(size) {}

  std::size_t Size() const { return bytes_.size(); }
  std::span<std::uint8_t> Bytes() { return bytes_; }
  std::span<const std::uint8_t> Bytes() const { return bytes_; }
  std::uint32_t LockCount() const { return locks_; }

  // Resizing keeps the leading bytes; new bytes are zero.
  void Resize(std::size_t size) { bytes_.resize(size); }

 private:
  friend std::uint8_t* GlobalLock(GlobalMemory* block);
  friend bool GlobalUnlock(GlobalMemory* block);
  std::vector<std::uint8_t> bytes_;
  std::uint32_t locks_ = 0;
};

// nullptr when size exceeds kMaxGlobalBlock or the flags are unknown.
std::unique_ptr<GlobalMemory> GlobalAlloc(std::uint32_t flags, std::size_t size);
// The block's first byte, nullptr for no block; every lock needs an unlock.
std::uint8_t* GlobalLock(GlobalMemory* block);
// True while the block stays locked, false when this was the last lock (or
// there was none), as the platform reports it.
bool GlobalUnlock(GlobalMemory* block);
// Bytes of the block; 0 for no block.
std::size_t GlobalSize(const GlobalMemory* block);

}  // namespace wl::mem
