#include "imaging/huffman_table.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace wl::imaging {
namespace {

constexpr int kMaxCodeLength = 15;

struct BaseExtra {
  std::uint16_t base;
  std::uint8_t extra;
};

// Length symbols 257 to 287: the 29 of the format, then two of length 0.
constexpr std::array<BaseExtra, 31> kLengthCodes{{
    {3, 0},   {4, 0},   {5, 0},   {6, 0},   {7, 0},   {8, 0},   {9, 0},   {10, 0},  {11, 1},  {13, 1},  {15, 1},
    {17, 1},  {19, 2},  {23, 2},  {27, 2},  {31, 2},  {35, 3},  {43, 3},  {51, 3},  {59, 3},  {67, 4},  {83, 4},
    {99, 4},  {115, 4}, {131, 5}, {163, 5}, {195, 5}, {227, 5}, {258, 0}, {0, 0},   {0, 0},
}};

// Distance codes 0 to 31; 30 and 31 are the 64K-window extension's.
constexpr std::array<BaseExtra, 32> kDistanceCodes{{
    {1, 0},     {2, 0},     {3, 0},     {4, 0},     {5, 1},     {7, 1},     {9, 2},      {13, 2},
    {17, 3},    {25, 3},    {33, 4},    {49, 4},    {65, 5},    {97, 5},    {129, 6},    {193, 6},
    {257, 7},   {385, 7},   {513, 8},   {769, 8},   {1025, 9},  {1537, 9},  {2049, 10},  {3073, 10},
    {4097, 11}, {6145, 11}, {8193, 12}, {12289, 12}, {16385, 13}, {24577, 13}, {32769, 14}, {49153, 14},
}};

std::uint32_t EntryFor(CodeAlphabet alphabet, std::uint32_t symbol, std::uint32_t length) {
  switch (alphabet) {
    case CodeAlphabet::LiteralLength:
      if (symbol < 256) return MakeEntry(length, EntryKind::Literal, 0, symbol);
      if (symbol == 256) return MakeEntry(length, EntryKind::EndOfBlock, 0, 0);
      {
        const BaseExtra& code = kLengthCodes[symbol - 257];
        return MakeEntry(length, EntryKind::Length, code.extra, code.base);
      }
    case CodeAlphabet::Distance: {
      const BaseExtra& code = kDistanceCodes[symbol];
      return MakeEntry(length, EntryKind::Length, code.extra, code.base);
    }
    case CodeAlphabet::CodeLength:
      break;
  }
  return MakeEntry(length, EntryKind::Symbol, 0, symbol);
}

std::uint32_t ReverseBits(std::uint32_t value, int n) {
  std::uint32_t out = 0;
  for (int i = 0; i < n; ++i) {
    out = (out << 1) | (value & 1U);
    value >>= 1;
  }
  return out;
}

}  // namespace

int BuildHuffmanTable(HuffmanTable& table, std::span<const std::uint8_t> lengths, CodeAlphabet alphabet,
                      int& longest) {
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
  std::uint32_t* entries = table.entries.data();
  entries[0] = 0;
  std::size_t filled = 1;
  std::size_t first = 0;
  for (int l = 1; l <= own; ++l) {
    std::memcpy(entries + filled, entries, filled * sizeof(std::uint32_t));
    filled *= 2;
    std::uint32_t value = next[l];
    for (int i = 0; i < count[l]; ++i) {
      const std::uint32_t symbol = sorted[first + static_cast<std::size_t>(i)];
      entries[ReverseBits(value++, l)] = EntryFor(alphabet, symbol, static_cast<std::uint32_t>(l));
    }
    first += static_cast<std::size_t>(count[l]);
  }
  return 0;
}

}  // namespace wl::imaging
