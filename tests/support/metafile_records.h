#pragma once
// Little-endian record writers for metafiles made by hand in the tests.
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace wl::test {

inline void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// An enhanced metafile record: type, size, then the 32-bit words.
inline void EmfRecord(std::vector<std::uint8_t>& out, std::uint32_t type, std::initializer_list<std::uint32_t> words) {
  Put32(out, type);
  Put32(out, static_cast<std::uint32_t>(8 + words.size() * 4));
  for (const std::uint32_t w : words) Put32(out, w);
}

// A Windows metafile record: size in 16-bit words, function, then the words.
inline void WmfRecord(std::vector<std::uint8_t>& out, std::uint16_t function,
                      std::initializer_list<std::uint16_t> words) {
  Put32(out, static_cast<std::uint32_t>(3 + words.size()));
  Put16(out, function);
  for (const std::uint16_t w : words) Put16(out, w);
}

}  // namespace wl::test
