// Feeds arbitrary bytes to the enhanced-metafile loader and player, as they
// come and framed as records behind a sound header (eight handles).
#include <cstddef>
#include <cstdint>

#include "metafile_fuzz_support.h"

namespace {

using wl::fuzz::PutLittleEndian;

std::vector<std::uint8_t> Header() {
  std::vector<std::uint8_t> out;
  for (const std::uint32_t v : {1u, 88u, 0u, 0u, 99u, 99u, 0u, 0u, 10000u, 10000u, 0x464D4520u, 0x10000u, 0u, 0u,
                                8u, 0u, 0u, 0u, 100u, 100u, 100u, 100u}) {
    PutLittleEndian(out, v, 4);
  }
  return out;
}

// Two bytes per record choose its type (2 to 122) and its length in words;
// the bytes after them fill it. An end record closes the file.
void Frame(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& out) {
  std::size_t p = 0;
  while (p + 2 <= bytes.size()) {
    const std::uint32_t type = bytes[p] % 121 + 2;
    const std::size_t words = bytes[p + 1] % 40;
    p += 2;
    PutLittleEndian(out, type == 14 ? 15 : type, 4);
    PutLittleEndian(out, static_cast<std::uint32_t>(8 + words * 4), 4);
    for (std::size_t i = 0; i < words * 4; ++i) out.push_back(p < bytes.size() ? bytes[p++] : 0);
  }
  PutLittleEndian(out, 14, 4);
  PutLittleEndian(out, 20, 4);
  for (int i = 0; i < 3; ++i) PutLittleEndian(out, 0, 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  wl::fuzz::FuzzMetafile(Header(), std::span<const std::uint8_t>(data, size), Frame);
  return 0;
}
