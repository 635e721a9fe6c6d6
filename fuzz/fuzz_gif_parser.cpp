// Feeds arbitrary bytes to the GIF reader, as they come and behind a GIF
// signature. An image that comes out is a GIF image; with alpha, every pixel
// is either transparent or opaque.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "imaging/c_gif_parser.h"

namespace {

void Check(std::span<const std::uint8_t> bytes) {
  wl::imaging::cBitmap32 image;
  wl::imaging::cGIFparser().LoadStream(bytes, image, 0, static_cast<std::int32_t>(bytes.size()));
  if (image.Handle() == nullptr) return;
  if (image.ImageType() != wl::imaging::ImageTypeGif) std::abort();
  if (!image.Alpha()) return;
  const auto pixels = image.Pixels();
  for (std::size_t i = 3; i < pixels.size(); i += 4) {
    if (pixels[i] != 0 && pixels[i] != 255) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  Check(bytes);
  std::vector<std::uint8_t> withSignature = {'G', 'I', 'F', '8', '9', 'a'};
  withSignature.insert(withSignature.end(), bytes.begin(), bytes.end());
  Check(withSignature);
  return 0;
}
