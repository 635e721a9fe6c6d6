// Feeds arbitrary bytes to the GIF reader, as they come and behind a GIF
// signature. An image that comes out is a GIF image; with alpha, every pixel
// is either transparent or opaque. Inputs that declare a screen or an image
// of more than 2^16 pixels are left out to keep each run short (the corpus
// test reads the big files).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "imaging/c_gif_parser.h"

namespace {

constexpr std::uint32_t kMostPixels = 1u << 16;

std::uint32_t Area(std::span<const std::uint8_t> bytes, std::size_t at) {
  return std::uint32_t(bytes[at] | bytes[at + 1] << 8) * std::uint32_t(bytes[at + 2] | bytes[at + 3] << 8);
}

// The logical screen, and every place that could be the first image's descriptor.
bool DeclaresBigImage(std::span<const std::uint8_t> bytes) {
  if (bytes.size() >= 10 && Area(bytes, 6) > kMostPixels) return true;
  for (std::size_t p = 0; p + 9 <= bytes.size(); ++p) {
    if (bytes[p] == 0x2C && Area(bytes, p + 5) > kMostPixels) return true;
  }
  return false;
}

void Check(std::span<const std::uint8_t> bytes) {
  if (DeclaresBigImage(bytes)) return;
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
