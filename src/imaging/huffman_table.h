#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace wl::imaging {

// One prefix code as a flat table of 2^Bits entries indexed by the next Bits
// input bits as they arrive (oldest bit lowest). Every index whose low l bits
// hold a code of length l resolves it in one lookup, so no search by length
// is needed. An entry packs:
//   bits 0-4   the code length (1 to 15)
//   bits 5-6   EntryKind
//   bits 8-12  extra bits that follow the code (lengths and distances)
//   bits 16-31 the value: literal byte, length or distance base, or symbol
struct HuffmanTable {
  std::vector<std::uint32_t> entries;
  int bits = 0;      // own longest code length, log2 of the table size
  int shortest = 0;  // own shortest code length
};

enum class EntryKind : std::uint32_t { Literal = 0, Length = 1, EndOfBlock = 2, Symbol = 3 };

constexpr std::uint32_t EntryLength(std::uint32_t e) { return e & 31U; }
constexpr EntryKind EntryKindOf(std::uint32_t e) { return static_cast<EntryKind>((e >> 5) & 3U); }
constexpr std::uint32_t EntryExtra(std::uint32_t e) { return (e >> 8) & 31U; }
constexpr std::uint32_t EntryValue(std::uint32_t e) { return e >> 16; }
constexpr std::uint32_t MakeEntry(std::uint32_t length, EntryKind kind, std::uint32_t extra, std::uint32_t value) {
  return length | (static_cast<std::uint32_t>(kind) << 5) | (extra << 8) | (value << 16);
}

// How the symbols of a code become table entries.
enum class CodeAlphabet { LiteralLength, Distance, CodeLength };

// Builds the table of the code given by its code lengths (symbols 0 to
// lengths.size() - 1). Returns the code space left over: 0 for a complete
// code, positive for an incomplete and negative for an over-subscribed one;
// the table is only usable for 0. longest (in/out) becomes the greater of its
// value and the code's longest length.
int BuildHuffmanTable(HuffmanTable& table, std::span<const std::uint8_t> lengths, CodeAlphabet alphabet,
                      int& longest);

}  // namespace wl::imaging
