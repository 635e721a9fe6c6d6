// Global memory blocks and the streams over them.
#include <gtest/gtest.h>

#include <vector>

#include "platform/memory/memory_stream.h"

namespace wl::mem {
namespace {

// Moveable blocks start zeroed and locks nest: a second lock returns the same pointer.
// GlobalUnlock returns true while a lock remains, and false once the count reaches zero and on
// every unlock after that.
TEST(GlobalMemoryTest, AllocLockUnlockAndSize) {
  auto block = GlobalAlloc(kGmemMoveable, 16);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block.get()), 16u);
  std::uint8_t* bytes = GlobalLock(block.get());
  ASSERT_NE(bytes, nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(bytes[i], 0);
  EXPECT_TRUE(GlobalLock(block.get()) == bytes);
  EXPECT_TRUE(GlobalUnlock(block.get())) << "still locked once";
  EXPECT_FALSE(GlobalUnlock(block.get())) << "last lock released";
  EXPECT_FALSE(GlobalUnlock(block.get())) << "nothing to release";
  // Sizes above kMaxGlobalBlock and flag values it does not know give a null handle.
  EXPECT_EQ(GlobalAlloc(kGmemMoveable, kMaxGlobalBlock + 1), nullptr);
  EXPECT_EQ(GlobalAlloc(0x8000, 4), nullptr) << "unknown flags";
  EXPECT_EQ(GlobalLock(nullptr), nullptr);
  EXPECT_EQ(GlobalSize(nullptr), 0u);
}

TEST(MemoryStreamTest, ReadsWritesAndSeeksWithinTheBlock) {
  // With a null block, the stream allocates its own, and that block's GlobalSize follows the
  // stream's size as it grows.
  auto stream = CreateStreamOnHGlobal(nullptr);
  ASSERT_NE(stream, nullptr);
  const std::vector<std::uint8_t> data{1, 2, 3, 4, 5};
  ASSERT_TRUE(stream->Write(data));
  EXPECT_EQ(stream->Size(), 5u);
  EXPECT_EQ(GlobalSize(GetHGlobalFromStream(stream.get())), 5u);
  EXPECT_EQ(stream->Seek(1, SeekOrigin::Set), 1);
  std::vector<std::uint8_t> out(10, 0);
  EXPECT_EQ(stream->Read(out), 4u);
  EXPECT_EQ(out[0], 2);
  EXPECT_EQ(out[3], 5);
  EXPECT_EQ(stream->Read(out), 0u) << "at the end";
  // Seeking -2 from End on 5 bytes gives 3. A seek that would go below 0 returns -1 and leaves the
  // position at 3.
  EXPECT_EQ(stream->Seek(-2, SeekOrigin::End), 3);
  EXPECT_EQ(stream->Remaining().size(), 2u);
  EXPECT_EQ(stream->Seek(-10, SeekOrigin::Current), -1) << "before the start";
  EXPECT_EQ(stream->Position(), 3u);
  // Seeking past the end is allowed, and the next write zero-fills the gap, so position 10 plus 5
  // bytes gives a size of 15.
  EXPECT_EQ(stream->Seek(10, SeekOrigin::Set), 10);
  EXPECT_TRUE(stream->Remaining().empty()) << "past the end reads nothing";
  ASSERT_TRUE(stream->Write(data));
  EXPECT_EQ(stream->Size(), 15u) << "a write past the end grows the block with zeros";
}

TEST(MemoryStreamTest, BorrowedBlockOutlivesTheStream) {
  auto block = GlobalAlloc(kGmemMoveable, 3);
  {
    // The stream writes into the passed block without freeing it, so the block can still be read
    // after the stream is gone.
    auto stream = CreateStreamOnHGlobal(block.get());
    ASSERT_NE(stream, nullptr);
    const std::vector<std::uint8_t> data{9, 8};
    stream->Write(data);
  }
  EXPECT_EQ(block->Bytes()[0], 9);
  // The cast makes the null a GlobalMemory pointer for this call.
  const auto own = CreateStreamOnHGlobal(static_cast<GlobalMemory*>(nullptr));
  ASSERT_NE(own, nullptr) << "no block: the stream makes its own";
  EXPECT_EQ(own->Size(), 0u);
}

}  // namespace
}  // namespace wl::mem
