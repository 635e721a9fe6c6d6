#pragma once
// The long fills and copies of 32-bit pixel words, with the widest stores
// this processor runs. Rows of a button's surface are not aligned to the
// vector width; wide unaligned stores still write them several times faster
// than 16-byte ones.
#include <cstddef>
#include <cstdint>

namespace wl::gdi::words {

// Sets count words from p on to word.
void Fill(std::uint8_t* p, std::size_t count, std::uint32_t word);

// Copies count words from src to dst (the two do not overlap).
void Copy(std::uint8_t* dst, const std::uint8_t* src, std::size_t count);

}  // namespace wl::gdi::words
