// Feeds arbitrary bytes to the icon and cursor reader, as they come and behind
// an icon header, at a wanted size taken from the first byte. The caller's
// bytes must stay unchanged, and an image that comes out must be one of the
// reader's kinds with premultiplied pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "imaging/c_ico_parser.h"

namespace {

using wl::imaging::cBitmap32;

void Check(const std::vector<std::uint8_t>& bytes, std::int32_t want) {
  const std::vector<std::uint8_t> before = bytes;
  cBitmap32 image;
  std::int32_t offset = 0;
  auto length = static_cast<std::int32_t>(bytes.size());
  wl::imaging::cICOparser().LoadStream(bytes, want, want, image, offset, length);
  if (bytes != before) std::abort();
  if (image.Handle() == nullptr) return;
  const std::int32_t type = image.ImageType();
  if (type != wl::imaging::ImageTypeIcon && type != wl::imaging::ImageTypeCursor &&
      type != wl::imaging::ImageTypeAlphaIcon && type != wl::imaging::ImageTypeAlphaCursor &&
      type != wl::imaging::ImageTypePngIcon) {
    std::abort();
  }
  if (type == wl::imaging::ImageTypePngIcon || !image.Alpha()) return;
  const auto pixels = image.Pixels();
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    const std::uint8_t a = pixels[i + 3];
    if (pixels[i] > a || pixels[i + 1] > a || pixels[i + 2] > a) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  constexpr std::int32_t kWanted[] = {0, 16, 32, 48, 256};
  const std::int32_t want = size > 0 ? kWanted[data[0] % 5] : 0;
  Check({bytes.begin(), bytes.end()}, want);
  std::vector<std::uint8_t> withHeader = {0, 0, 1, 0, 1, 0};
  withHeader.insert(withHeader.end(), bytes.begin(), bytes.end());
  Check(withHeader, want);
  return 0;
}
