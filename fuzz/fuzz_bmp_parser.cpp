// cBMPparser::LoadStream on damaged BMPs (a seed overwritten by the input)
// inside a larger array, and on the raw input: it never reads outside the
// range, and an image it gives keeps the pixel rule: with the Alpha flag no
// colour exceeds its alpha.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "bmp_seeds.h"
#include "imaging/c_bmp_parser.h"

namespace {

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "fuzz_bmp_parser: %s\n", what);
    std::abort();
  }
}

void CheckImage(const wl::imaging::cBitmap32& image) {
  if (image.Handle() == nullptr) {
    Check(image.Width() == 0 && image.ImageType() == 0, "an empty object without an image");
    return;
  }
  const auto pixels = image.Pixels();
  Check(pixels.size() == std::size_t(image.Width()) * std::size_t(image.Height()) * 4, "rows of width x 4");
  Check(image.ImageType() == 1 || image.ImageType() == 6 || image.ImageType() == 7, "a BMP image type");
  if (!image.Alpha()) return;
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    Check(pixels[i] <= pixels[i + 3] && pixels[i + 1] <= pixels[i + 3] && pixels[i + 2] <= pixels[i + 3],
          "premultiplied colours");
  }
}

void Load(const std::vector<std::uint8_t>& array, std::int32_t offset, std::int32_t length) {
  wl::imaging::cBitmap32 image;
  wl::imaging::cBMPparser parser;
  parser.LoadStream(array, image, offset, length);
  CheckImage(image);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  const std::vector<std::uint8_t> bmp = wl::fuzz::DamagedSeed(input);
  // The BMP at offset 7 of a larger array, with bytes after it.
  std::vector<std::uint8_t> array(7 + bmp.size() + 5, 0xEE);
  std::copy(bmp.begin(), bmp.end(), array.begin() + 7);
  Load(array, 7, static_cast<std::int32_t>(bmp.size()));
  const std::vector<std::uint8_t> raw(input.begin(), input.end());
  Load(raw, 0, static_cast<std::int32_t>(raw.size()));
  // A range the input's first bytes choose, inside the array or not.
  if (size >= 2) Load(raw, data[0] - 8, data[1]);
  return 0;
}
