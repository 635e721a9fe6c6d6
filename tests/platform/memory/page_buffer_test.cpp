// Page buffers: small ones from the allocator, large ones in reserved pages
// that take memory only where written, and pages handed back once consumed.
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

// One flag per page of the buffer's first count pages; read before the
// bytes, as reading brings a page back.
std::vector<unsigned char> Resident(PageBuffer& buffer, std::size_t count) {
  std::vector<unsigned char> resident(count);
  if (::mincore(buffer.data(), count * kPage, resident.data()) != 0) return {};
  for (unsigned char& r : resident) r &= 1;
  return resident;
}

TEST(PageBufferTest, SmallBuffersComeFromTheAllocator) {
  PageBuffer buffer;
  EXPECT_EQ(buffer.size(), 0u);
  ASSERT_TRUE(buffer.Allocate(10000));
  EXPECT_EQ(buffer.size(), 10000u);
  EXPECT_FALSE(buffer.OwnPages());
  std::fill_n(buffer.data(), buffer.size(), std::uint8_t{0x5A});
  EXPECT_TRUE(AllAre(buffer.Bytes(), 0x5A));
}

// Large pages may back a large buffer, so only the memory far from what
// was written is sure to be free.
TEST(PageBufferTest, LargeBuffersTakeMemoryOnlyWhereWritten) {
  PageBuffer buffer;
  ASSERT_TRUE(buffer.Allocate(PageBuffer::kOwnPagesFrom + 7));
  EXPECT_EQ(buffer.size(), PageBuffer::kOwnPagesFrom + 7);
  ASSERT_TRUE(buffer.OwnPages());
  const std::size_t written = PageBuffer::kOwnPagesFrom / 2;
  buffer.data()[written] = 1;
  const std::size_t farPages = (written - (std::size_t{4} << 20)) / kPage;
  const std::vector<unsigned char> resident = Resident(buffer, farPages);
  ASSERT_EQ(resident.size(), farPages);
  EXPECT_TRUE(std::all_of(resident.begin(), resident.end(), [](unsigned char r) { return r == 0; }));
  EXPECT_TRUE(AllAre(buffer.Bytes().first(written), 0));
  EXPECT_TRUE(AllAre(buffer.Bytes().subspan(written + 1), 0));
}

TEST(PageBufferTest, ABufferBeyondTheAddressSpaceFails) {
  PageBuffer buffer;
  ASSERT_TRUE(buffer.Allocate(100));
  EXPECT_FALSE(buffer.Allocate(std::size_t{1} << 62));
  EXPECT_EQ(buffer.size(), 0u);
  EXPECT_EQ(buffer.data(), nullptr);
  ASSERT_TRUE(buffer.Allocate(PageBuffer::kOwnPagesFrom)) << "the buffer can be had again";
}

// Only the whole pages inside the span go: they read as zero and are no
// longer resident; the bytes around them stay. The count returned ends at
// the last page released, so the next span starts on a page boundary.
TEST(PageBufferTest, ReleasedPagesReadAsZeroAndLeaveMemory) {
  PageBuffer buffer;
  ASSERT_TRUE(buffer.Allocate(PageBuffer::kOwnPagesFrom));
  const std::span<std::uint8_t> bytes = buffer.Bytes().first(8 * kPage);
  std::fill(bytes.begin(), bytes.end(), std::uint8_t{0xAB});
  const std::size_t start = 100;
  const std::size_t done = ReleasePages(bytes.subspan(start, 4 * kPage));
  EXPECT_EQ(done, 4 * kPage - start);
  EXPECT_EQ(Resident(buffer, 8), (std::vector<unsigned char>{1, 0, 0, 0, 1, 1, 1, 1}));
  EXPECT_TRUE(AllAre(bytes.subspan(start, kPage - start), 0xAB)) << "part of a page stays";
  EXPECT_TRUE(AllAre(bytes.subspan(kPage, 3 * kPage), 0));
  EXPECT_TRUE(AllAre(bytes.subspan(4 * kPage), 0xAB));

  EXPECT_EQ(ReleasePages(bytes.subspan(4 * kPage + 1, kPage)), 0u) << "no whole page inside";
}

}  // namespace
}  // namespace wl::mem
