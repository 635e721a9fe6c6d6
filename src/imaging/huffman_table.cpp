#include "imaging/huffman_table.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace wl::imaging {
namespace {

constexpr int kMaxCodeLength = 15;

std::uint32_t ReverseBits(std::uint32_t value, int n) {
  std::uint32_t out = 0;
  for (int i = 0; i < n; ++i) {
    out = (out << 1) | (value & 1U);
    value >>= 1;
  }
  return out;
}

}  // namespace

int BuildHuffmanTable(HuffmanTable& table, std::span<const std::uint8_t> lengths, int& longest) {
  std::array<int, kMaxCodeLength + 2> count{};
  int own = 0;
  int shortest = 16;
  for (const std::uint8_t l : lengths) {
    ++count[std::min<int>(l, kMaxCodeLength + 1)];
    if (l > 0) {
      own = std::max<int>(own, l);
      shortest = std::min<int>(shortest, l);
    }
  }
  longest = std::max(longest, own);

  int left = 1;
  for (int l = 1; l <= longest; ++l) {
    left = 2 * left - count[std::min(l, kMaxCodeLength + 1)];
    if (left < 0) return left;
  }
  // The code space above the code's own longest length only doubles what is
  // left, so completeness is decided by the code itself.
  if (left != 0) return left;

  std::array<std::uint32_t, kMaxCodeLength + 2> next{};
  std::uint32_t code = 0;
  count[0] = 0;
  for (int l = 1; l <= own; ++l) {
    code = (code + static_cast<std::uint32_t>(count[l - 1])) << 1;
    next[l] = code;
  }

  // Symbols grouped by code length, in symbol order within a length.
  std::array<std::uint16_t, kMaxCodeLength + 2> offset{};
  for (int l = 1; l <= own; ++l) offset[l + 1] = static_cast<std::uint16_t>(offset[l] + count[l]);
  std::array<std::uint16_t, 320> sorted{};
  for (std::size_t s = 0; s < lengths.size(); ++s) {
    if (lengths[s] != 0) sorted[offset[lengths[s]]++] = static_cast<std::uint16_t>(s);
  }

  // Fill by doubling: the table of 2^l entries repeats the one of 2^(l-1)
  // entries, then takes the codes of length l at their reversed places.
  table.bits = own;
  table.shortest = shortest;
  table.entries.resize(std::size_t{1} << own);
  std::uint16_t* entries = table.entries.data();
  entries[0] = 0;
  std::size_t filled = 1;
  std::size_t first = 0;
  for (int l = 1; l <= own; ++l) {
    std::memcpy(entries + filled, entries, filled * sizeof(std::uint16_t));
    filled *= 2;
    std::uint32_t value = next[l];
    for (int i = 0; i < count[l]; ++i) {
      const std::uint32_t symbol = sorted[first + static_cast<std::size_t>(i)];
      entries[ReverseBits(value++, l)] = static_cast<std::uint16_t>((symbol << 4) | static_cast<std::uint32_t>(l));
    }
    first += static_cast<std::size_t>(count[l]);
  }
  return 0;
}

}  // namespace wl::imaging
