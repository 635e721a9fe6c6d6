// cPNGparser::LoadStream on damaged PNGs (a seed overwritten by the input,
// chunk CRCs made right or not) inside a larger array, and on the input as a
// PNG, with GDI+ and zlib present or hidden: it never reads outside the
// range, and an image it gives has rows of its width and premultiplied
// colours.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "imaging/c_bitmap32.h"
#include "imaging/c_png_parser.h"
#include "platform/dynlib/dynlib.h"
#include "png_seeds.h"

namespace {

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "fuzz_png_parser: %s\n", what);
    std::abort();
  }
}

// Headers of more than 2^22 pixels are left to the unit tests: a valid
// stream with enough data behind it may rightly give an image of gigabytes.
bool ClaimsHugeImage(std::span<const std::uint8_t> bytes) {
  static constexpr std::uint8_t kType[] = {'I', 'H', 'D', 'R'};
  for (auto it = bytes.begin(); (it = std::search(it, bytes.end(), std::begin(kType), std::end(kType))) != bytes.end();
       ++it) {
    if (bytes.end() - it < 12) break;
    const auto field = [&](int at) {
      return (std::uint64_t{it[at]} << 24) | (std::uint64_t{it[at + 1]} << 16) | (std::uint64_t{it[at + 2]} << 8) |
             it[at + 3];
    };
    if (field(4) * field(8) > (std::uint64_t{1} << 22)) return true;
  }
  return false;
}

void Load(const std::vector<std::uint8_t>& array, std::int32_t offset, std::int32_t length) {
  if (ClaimsHugeImage(array)) return;
  wl::imaging::cBitmap32 image;
  wl::imaging::cPNGparser parser;
  const bool result = parser.LoadStream(array, image, offset, length);
  if (image.Handle() == nullptr) return;
  Check(result, "an image only from a PNG");
  const auto pixels = image.Pixels();
  Check(pixels.size() == std::size_t(image.Width()) * std::size_t(image.Height()) * 4, "rows of width x 4");
  Check(image.ImageType() == 10, "the PNG image type");
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    Check(pixels[i] <= pixels[i + 3] && pixels[i + 1] <= pixels[i + 3] && pixels[i + 2] <= pixels[i + 3],
          "premultiplied colours");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The last byte chooses the route: GDI+ is hidden unless bit 0 is set,
  // zlib with bit 1; bit 2 makes the damaged chunks' CRCs right again.
  const std::uint8_t route = data[size - 1];
  std::vector<std::string> hidden;
  if ((route & 1) == 0) hidden.emplace_back("gdiplus.dll");
  if ((route & 2) != 0) hidden.emplace_back("zlib.dll");
  wl::dynlib::ScopedHiddenLibraries libraries(hidden);
  const std::span<const std::uint8_t> input(data, size);
  const std::vector<std::uint8_t> png = wl::fuzz::DamagedPng(input.first(size - 1), (route & 4) != 0);
  std::vector<std::uint8_t> array(7 + png.size() + 5, 0xEE);
  std::copy(png.begin(), png.end(), array.begin() + 7);
  Load(array, 7, static_cast<std::int32_t>(png.size()));
  // The input itself, as a whole PNG (the seed files are PNGs).
  const std::vector<std::uint8_t> raw(input.begin(), input.end());
  Load(raw, 0, static_cast<std::int32_t>(raw.size()));
  return 0;
}
