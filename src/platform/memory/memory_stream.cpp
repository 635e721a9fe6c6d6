/*
 * A read-write position over a GlobalMemory block that is either owned through owned_ or borrowed;
 * block_ points at the block in both cases. Reads stop at the block's end, and writes grow the
 * block. A seek may put the position past the end. There reads return nothing, and a write fills
 * the gap with zeros when it resizes the block.
 */
#include "platform/memory/memory_stream.h"

#include <algorithm>
#include <cstring>

namespace wl::mem {

// owned_ is declared before block_, so it is set first and get() already sees the moved-in block.
Stream::Stream(std::unique_ptr<GlobalMemory> owned) : owned_(std::move(owned)), block_(owned_.get()) {}

Stream::Stream(GlobalMemory* borrowed) : block_(borrowed) {}

std::span<const std::uint8_t> Stream::Remaining() const {
  const std::span<const std::uint8_t> bytes = block_->Bytes();
  if (position_ >= bytes.size()) return {};
  return bytes.subspan(static_cast<std::size_t>(position_));
}

std::size_t Stream::Read(std::span<std::uint8_t> out) {
  const std::span<const std::uint8_t> left = Remaining();
  const std::size_t count = std::min(out.size(), left.size());
  if (count > 0) std::memcpy(out.data(), left.data(), count);
  position_ += count;
  return count;
}

bool Stream::Write(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return true;
  // The first test keeps kMaxGlobalBlock - position_ from wrapping. For example, with position_ at
  // kMaxGlobalBlock - 2, a 3-byte write fails.
  if (position_ > kMaxGlobalBlock || bytes.size() > kMaxGlobalBlock - position_) return false;
  const std::size_t end = static_cast<std::size_t>(position_) + bytes.size();
  if (end > block_->Size()) block_->Resize(end);
  std::memcpy(block_->Bytes().data() + position_, bytes.data(), bytes.size());
  position_ = end;
  return true;
}

std::int64_t Stream::Seek(std::int64_t move, SeekOrigin origin) {
  std::int64_t base = 0;
  if (origin == SeekOrigin::Current) base = static_cast<std::int64_t>(position_);
  if (origin == SeekOrigin::End) base = static_cast<std::int64_t>(block_->Size());
  constexpr auto kLimit = static_cast<std::int64_t>(kMaxGlobalBlock);
  // The bounds on move are tested first, so base + move is only computed once move lies within
  // about ±2^30.
  if (move < -kLimit - 1 || move > kLimit || base + move < 0 || base + move > kLimit) return -1;
  position_ = static_cast<std::uint64_t>(base + move);
  return static_cast<std::int64_t>(position_);
}

std::unique_ptr<Stream> CreateStreamOnHGlobal(std::unique_ptr<GlobalMemory> block) {
  if (block == nullptr) block = GlobalAlloc(kGmemMoveable, 0);
  if (block == nullptr) return nullptr;
  return std::make_unique<Stream>(std::move(block));
}

std::unique_ptr<Stream> CreateStreamOnHGlobal(GlobalMemory* block) {
  if (block == nullptr) return CreateStreamOnHGlobal(std::unique_ptr<GlobalMemory>{});
  return std::make_unique<Stream>(block);
}

GlobalMemory* GetHGlobalFromStream(const Stream* stream) { return stream == nullptr ? nullptr : stream->Block(); }

}  // namespace wl::mem
