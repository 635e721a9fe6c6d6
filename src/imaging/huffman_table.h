#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace wl::imaging {

// One prefix code as a flat table of 2^bits entries indexed by the next
// bits input bits as they arrive (oldest bit lowest). Every index whose low l
// bits hold a code of length l resolves it in one lookup, so no search by
// length is needed. An entry is the code length (bits 0-3) and the symbol
// (bits 4-12); 16-bit entries keep a 15-bit table at 64 KB.
struct HuffmanTable {
  std::vector<std::uint16_t> entries;
  int bits = 0;      // own longest code length, log2 of the table size
  int shortest = 0;  // own shortest code length
};

constexpr std::uint32_t EntryLength(std::uint32_t e) { return e & 15U; }
constexpr std::uint32_t EntrySymbol(std::uint32_t e) { return e >> 4; }

struct BaseExtra {
  std::uint16_t base;
  std::uint8_t extra;
};

// Length symbols 257 to 287: the 29 of the format, then two of length 0.
inline constexpr std::array<BaseExtra, 31> kLengthCodes{{
    {3, 0},   {4, 0},   {5, 0},   {6, 0},   {7, 0},   {8, 0},   {9, 0},   {10, 0},  {11, 1},  {13, 1},  {15, 1},
    {17, 1},  {19, 2},  {23, 2},  {27, 2},  {31, 2},  {35, 3},  {43, 3},  {51, 3},  {59, 3},  {67, 4},  {83, 4},
    {99, 4},  {115, 4}, {131, 5}, {163, 5}, {195, 5}, {227, 5}, {258, 0}, {0, 0},   {0, 0},
}};

// Distance codes 0 to 31; 30 and 31 are the 64K-window extension's.
inline constexpr std::array<BaseExtra, 32> kDistanceCodes{{
    {1, 0},     {2, 0},     {3, 0},      {4, 0},      {5, 1},      {7, 1},      {9, 2},      {13, 2},
    {17, 3},    {25, 3},    {33, 4},     {49, 4},     {65, 5},     {97, 5},     {129, 6},    {193, 6},
    {257, 7},   {385, 7},   {513, 8},    {769, 8},    {1025, 9},   {1537, 9},   {2049, 10},  {3073, 10},
    {4097, 11}, {6145, 11}, {8193, 12},  {12289, 12}, {16385, 13}, {24577, 13}, {32769, 14}, {49153, 14},
}};

// Builds the table of the code given by its code lengths (symbols 0 to
// lengths.size() - 1, at most 320). Returns the code space left over: 0 for
// a complete code, positive for an incomplete and negative for an
// over-subscribed one; the table is only usable for 0. longest (in/out)
// becomes the greater of its value and the code's longest length.
int BuildHuffmanTable(HuffmanTable& table, std::span<const std::uint8_t> lengths, int& longest);

}  // namespace wl::imaging
