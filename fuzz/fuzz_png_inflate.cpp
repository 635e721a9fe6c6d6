// cPNGparser::Inflate on arbitrary streams and on damaged zlib streams: it
// never writes at or past the expected size or reads outside the input,
// and where zlib also accepts a stream both give the same bytes.
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "imaging/c_png_parser.h"

namespace {

constexpr std::size_t kGuard = 64;

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "fuzz_png_inflate: %s\n", what);
    std::abort();
  }
}

std::vector<std::uint8_t> SeedStream(std::uint8_t kind) {
  std::vector<std::uint8_t> data(3000);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>((i * kind) % 7 + (i % 251 == 0));
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::vector<std::uint8_t> out(size);
  compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), kind % 10);
  out.resize(size);
  return out;
}

void Run(const std::vector<std::uint8_t>& stream, std::int32_t expected, bool variant64) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(expected) + kGuard, 0xA5);
  wl::imaging::cPNGparser parser;
  const bool ok = parser.Inflate(out, stream, expected, variant64);
  Check(std::all_of(out.begin() + expected, out.end(), [](std::uint8_t b) { return b == 0xA5; }),
        "wrote at or past the expected size");
  if (!ok || variant64) return;
  std::vector<std::uint8_t> reference(static_cast<std::size_t>(expected) + 1);
  uLongf size = static_cast<uLongf>(expected);
  if (uncompress(reference.data(), &size, stream.data(), static_cast<uLong>(stream.size())) != Z_OK) return;
  Check(std::equal(reference.begin(), reference.begin() + static_cast<std::ptrdiff_t>(size), out.begin()),
        "bytes differ from zlib's");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::int32_t expected = (data[0] | (data[1] << 8)) * 8;
  const bool variant64 = (data[2] & 1) != 0;
  const std::span<const std::uint8_t> rest(data + 3, size - 3);
  Run(std::vector<std::uint8_t>(rest.begin(), rest.end()), expected, variant64);
  // A valid stream damaged by the input's pairs (position, value).
  std::vector<std::uint8_t> stream = SeedStream(data[2]);
  for (std::size_t i = 0; i + 1 < rest.size(); i += 2) stream[rest[i] * 13U % stream.size()] = rest[i + 1];
  Run(stream, std::max(expected, 3000), variant64);
  return 0;
}
