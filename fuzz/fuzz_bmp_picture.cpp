// The picture loader's BMP decoder on damaged BMPs (a seed overwritten by the
// input) and on the raw input: it never reads outside the bytes, and what it
// gives is a well-formed 32-bit bitmap of a size the header allows.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "bmp_seeds.h"
#include "platform/picture/bmp_picture.h"
#include "platform/picture/picture.h"

namespace {

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "fuzz_bmp_picture: %s\n", what);
    std::abort();
  }
}

void Decode(std::span<const std::uint8_t> bytes) {
  const auto bitmap = wl::gdi::DecodeBmp(bytes);
  if (bitmap == nullptr) return;
  Check(bitmap->BitsPerPixel() == 32, "a 32-bit bitmap");
  Check(bitmap->Width() >= 1 && bitmap->Height() >= 1, "a positive size");
  Check(std::int64_t{bitmap->Width()} * bitmap->Height() <= wl::ole::kMaxPicturePixels, "a bounded size");
  Check(bitmap->Bits().size() == std::size_t(bitmap->Width()) * std::size_t(bitmap->Height()) * 4, "rows of width x 4");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  Decode(wl::fuzz::DamagedSeed(input));
  Decode(input);
  return 0;
}
