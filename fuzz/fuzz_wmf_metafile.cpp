// Feeds arbitrary bytes to the Windows-metafile loader and player, as they
// come and framed as records behind a placeable header (eight objects).
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "metafile_fuzz_support.h"

namespace {

using wl::fuzz::PutLittleEndian;

std::vector<std::uint8_t> Header() {
  std::vector<std::uint8_t> out;
  for (const std::uint16_t v : {0xCDD7, 0x9AC6, 0, 0, 0, 1000, 800, 1440, 0, 0, 0}) PutLittleEndian(out, v, 2);
  for (const std::uint16_t v : {1, 9, 0x300, 0, 0, 8, 0, 0, 0}) PutLittleEndian(out, v, 2);
  return out;
}

// The functions the player knows, so that framed records reach them.
constexpr std::uint16_t kFunctions[] = {
    0x001E, 0x0102, 0x0104, 0x0106, 0x0127, 0x012C, 0x012D, 0x012E, 0x0142, 0x01F0, 0x00F7, 0x01F9,
    0x0201, 0x0209, 0x020B, 0x020C, 0x020F, 0x0213, 0x0214, 0x02FA, 0x02FB, 0x02FC, 0x0324, 0x0325,
    0x0410, 0x0415, 0x0416, 0x0418, 0x041B, 0x041F, 0x0521, 0x0538, 0x061C, 0x061D, 0x06FF, 0x0817,
    0x081A, 0x0830, 0x0940, 0x0A32, 0x0B41, 0x0D33, 0x0F43, 0x0626};

// Two bytes per record choose its function and its length in words; the
// bytes after them fill it. An end record closes the file.
void Frame(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& out) {
  std::size_t p = 0;
  while (p + 2 <= bytes.size()) {
    const std::uint16_t function = kFunctions[bytes[p] % std::size(kFunctions)];
    const std::size_t words = bytes[p + 1] % 48;
    p += 2;
    PutLittleEndian(out, static_cast<std::uint32_t>(3 + words), 4);
    PutLittleEndian(out, function, 2);
    for (std::size_t i = 0; i < words * 2; ++i) out.push_back(p < bytes.size() ? bytes[p++] : 0);
  }
  PutLittleEndian(out, 3, 4);
  PutLittleEndian(out, 0, 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  wl::fuzz::FuzzMetafile(Header(), std::span<const std::uint8_t>(data, size), Frame);
  return 0;
}
