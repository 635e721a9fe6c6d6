#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/memory/global_memory.h"

namespace wl::mem {

// Origins of Stream::Seek.
enum class SeekOrigin { Set = 0, Current = 1, End = 2 };

// A stream over a global memory block: reads and writes at a position,
// growing the block when a write runs past its end. With deleteOnRelease the
// stream owns the block; otherwise the block must outlive the stream.
class Stream {
 public:
  explicit Stream(std::unique_ptr<GlobalMemory> owned);
  explicit Stream(GlobalMemory* borrowed);

  // Copies up to out.size() bytes from the position; returns the count read.
  std::size_t Read(std::span<std::uint8_t> out);
  // False (nothing written) when the block would grow past kMaxGlobalBlock.
  bool Write(std::span<const std::uint8_t> bytes);
  // The new position; -1 (position unchanged) when it would fall before the
  // start or beyond kMaxGlobalBlock.
  std::int64_t Seek(std::int64_t move, SeekOrigin origin);
  std::uint64_t Position() const { return position_; }
  std::uint64_t Size() const { return block_->Size(); }

  // The unread bytes from the position to the end, without moving.
  std::span<const std::uint8_t> Remaining() const;
  GlobalMemory* Block() const { return block_; }

 private:
  std::unique_ptr<GlobalMemory> owned_;
  GlobalMemory* block_;
  std::uint64_t position_ = 0;
};

// A stream that owns block and frees it on release (delete on release true);
// a null block gets a new empty one.
std::unique_ptr<Stream> CreateStreamOnHGlobal(std::unique_ptr<GlobalMemory> block);
// A stream over a block the caller keeps (delete on release false); a null
// block gets a new empty one that the stream owns.
std::unique_ptr<Stream> CreateStreamOnHGlobal(GlobalMemory* block);
// The block under a stream; nullptr for no stream.
GlobalMemory* GetHGlobalFromStream(const Stream* stream);

}  // namespace wl::mem
