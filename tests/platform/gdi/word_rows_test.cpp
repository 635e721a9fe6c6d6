// The word fills and copies write exactly their words, whatever the count
// and the start's alignment: the vector loops and their tails end where the
// run ends, and the words around it keep their values.
#include "platform/gdi/word_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace wl::gdi::words {
namespace {

constexpr std::uint32_t kGuard = 0xA5A5A5A5u;
constexpr std::size_t kMargin = 20;  // words on either side of the run

std::vector<std::uint8_t> Guarded(std::size_t words) {
  std::vector<std::uint8_t> bytes((words + 2 * kMargin) * 4 + 4);
  for (std::size_t i = 0; i < bytes.size() / 4; ++i) std::memcpy(bytes.data() + i * 4, &kGuard, 4);
  return bytes;
}

TEST(WordRows, FillSetsExactlyItsWords) {
  for (std::size_t shift = 0; shift < 4; ++shift) {  // byte offsets of the start
    for (std::size_t count = 0; count <= 70; ++count) {
      std::vector<std::uint8_t> bytes = Guarded(count);
      Fill(bytes.data() + kMargin * 4 + shift, count, 0x01020304u);
      std::vector<std::uint8_t> expected = Guarded(count);
      const std::uint32_t word = 0x01020304u;
      for (std::size_t i = 0; i < count; ++i) std::memcpy(expected.data() + kMargin * 4 + shift + i * 4, &word, 4);
      ASSERT_EQ(bytes, expected) << "count " << count << ", shift " << shift;
    }
  }
}

TEST(WordRows, CopyMovesExactlyItsWords) {
  for (std::size_t shift = 0; shift < 4; ++shift) {
    for (std::size_t count = 0; count <= 70; ++count) {
      std::vector<std::uint8_t> source(count * 4 + 4);
      for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i * 7 + 1);
      std::vector<std::uint8_t> bytes = Guarded(count);
      Copy(bytes.data() + kMargin * 4 + shift, source.data() + shift, count);
      std::vector<std::uint8_t> expected = Guarded(count);
      std::memcpy(expected.data() + kMargin * 4 + shift, source.data() + shift, count * 4);
      ASSERT_EQ(bytes, expected) << "count " << count << ", shift " << shift;
    }
  }
}

}  // namespace
}  // namespace wl::gdi::words
