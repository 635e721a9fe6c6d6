// Page buffers: growth that keeps the bytes, new and dropped bytes that read
// as zero, and pages handed back once consumed.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/memory/page_buffer.h"

namespace wl::mem {
namespace {

const std::size_t kPage = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));

bool AllAre(std::span<const std::uint8_t> bytes, std::uint8_t value) {
  return std::all_of(bytes.begin(), bytes.end(), [value](std::uint8_t b) { return b == value; });
}

TEST(PageBufferTest, GrowsKeepingItsBytesAndAddsZeros) {
  PageBuffer buffer;
  EXPECT_EQ(buffer.size(), 0u);
  ASSERT_TRUE(buffer.Resize(10000));
  std::fill_n(buffer.data(), 10000, std::uint8_t{0x5A});
  ASSERT_TRUE(buffer.Resize(std::size_t{16} << 20));
  EXPECT_TRUE(AllAre(buffer.Bytes().first(10000), 0x5A));
  EXPECT_TRUE(AllAre(buffer.Bytes().subspan(10000), 0));

  ASSERT_TRUE(buffer.Resize(5000));
  ASSERT_TRUE(buffer.Resize(3 * kPage + 7));
  EXPECT_TRUE(AllAre(buffer.Bytes().first(5000), 0x5A));
  EXPECT_TRUE(AllAre(buffer.Bytes().subspan(5000), 0)) << "bytes dropped by a shrink come back as zeros";
}

TEST(PageBufferTest, AGrowthBeyondTheAddressSpaceFailsAndKeepsTheBuffer) {
  PageBuffer buffer;
  ASSERT_TRUE(buffer.Resize(100));
  buffer.data()[99] = 7;
  EXPECT_FALSE(buffer.Resize(std::size_t{1} << 62));
  EXPECT_EQ(buffer.size(), 100u);
  EXPECT_EQ(buffer.data()[99], 7);
}

// Only the whole pages inside the span go: they read as zero and are no
// longer resident; the bytes around them stay. The count returned ends at
// the last page released, so the next span starts on a page boundary.
TEST(PageBufferTest, ReleasedPagesReadAsZeroAndLeaveMemory) {
  PageBuffer buffer;
  ASSERT_TRUE(buffer.Resize(8 * kPage));
  std::fill_n(buffer.data(), buffer.size(), std::uint8_t{0xAB});
  const std::size_t start = 100;
  const std::size_t done = ReleasePages(buffer.Bytes().subspan(start, 4 * kPage));
  EXPECT_EQ(done, 4 * kPage - start);
  std::vector<unsigned char> resident(8);  // read before the bytes, which a read brings back
  ASSERT_EQ(::mincore(buffer.data(), 8 * kPage, resident.data()), 0);
  EXPECT_EQ(resident, (std::vector<unsigned char>{1, 0, 0, 0, 1, 1, 1, 1}));
  EXPECT_TRUE(AllAre(buffer.Bytes().subspan(start, kPage - start), 0xAB)) << "part of a page stays";
  EXPECT_TRUE(AllAre(buffer.Bytes().subspan(kPage, 3 * kPage), 0));
  EXPECT_TRUE(AllAre(buffer.Bytes().subspan(4 * kPage), 0xAB));


  EXPECT_EQ(ReleasePages(buffer.Bytes().subspan(4 * kPage + 1, kPage)), 0u) << "no whole page inside";
}

}  // namespace
}  // namespace wl::mem
