// Writing a 256 x 256 image (a corner of a photograph with an alpha ramp):
// as a 32-bit BMP into a byte array and a file, as PNG through the GDI+
// module into a byte array and a file, against libpng writing the same
// straight RGBA pixels directly into memory and into a file.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "imaging/c_bitmap32.h"
#include "imaging/c_png_parser.h"
#include "imaging/image_types.h"

namespace {

using wl::imaging::cBitmap32;
// Side of the square taken from the photograph; the fixture refuses a photograph narrower or
// shorter than this.
constexpr int kSide = 256;

// Truncating c * a / 255, with alpha 0 giving 0 and 255 leaving c as it is; for c = 200 and a =
// 128, 25600 / 255 gives 100.
std::uint8_t Premultiply(std::uint8_t c, std::uint8_t a) {
  return a == 0 ? 0 : a == 255 ? c : static_cast<std::uint8_t>(unsigned{c} * a / 255);
}

// Holds one picture twice, premultiplied in the bitmap and straight in straightRgba, so the module
// and libpng write the same pixels.
struct Fixture {
  cBitmap32 image;
  std::vector<std::uint8_t> straightRgba;  // top row first
  std::string folder;

  // Throws when the photograph cannot be loaded or is too small; since Shared builds this on first
  // use, the first benchmark to run throws.
  Fixture() {
    cBitmap32 photo;
    wl::imaging::cPNGparser reader;
    if (!reader.LoadFile(WL_BENCH_DATA_DIR "/photo_512.png", photo) || photo.Width() < kSide ||
        photo.Height() < kSide) {
      throw std::runtime_error("cannot load the photograph");
    }
    image.InitializeDIB(kSide, kSide);
    straightRgba.resize(std::size_t{kSide} * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
      // Picture row y is memory row Height - 1 - y in each bitmap, so both the bitmap and the
      // top-row-first straightRgba hold the same rows of the photograph.
      const std::uint8_t* from = photo.BitsPointer() + static_cast<std::size_t>(photo.Height() - 1 - y) * photo.ScanWidth();
      std::uint8_t* to = image.BitsPointer() + static_cast<std::size_t>(kSide - 1 - y) * image.ScanWidth();
      std::uint8_t* rgba = straightRgba.data() + static_cast<std::size_t>(y) * kSide * 4;
      for (int x = 0; x < kSide; ++x) {
        // Alpha equals the column, 0 at the left edge to 255 at the right, because kSide is 256.
        const auto a = static_cast<std::uint8_t>(x);
        // Bytes 0 and 2 swap places to give libpng's RGBA order.
        rgba[4 * x] = from[4 * x + 2];
        rgba[4 * x + 1] = from[4 * x + 1];
        rgba[4 * x + 2] = from[4 * x];
        rgba[4 * x + 3] = a;
        for (int c = 0; c < 3; ++c) to[4 * x + c] = Premultiply(from[4 * x + c], a);
        to[4 * x + 3] = a;
      }
    }
    image.SetAlpha(true);
    image.SetImageType(wl::imaging::ImageTypePng);
    // A fixed folder under the system's temporary directory; create_directories does nothing if it
    // already exists.
    folder = (std::filesystem::temp_directory_path() / "wl_image_write_bench").string();
    std::filesystem::create_directories(folder);
  }
  // Removes the folder and the files the benchmarks wrote into it.
  ~Fixture() { std::filesystem::remove_all(folder); }
};

// A function-local static, built on first use, so the photograph is loaded once and only when a
// benchmark runs.
Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_BmpToBytes(benchmark::State& state) {
  const cBitmap32& image = Shared().image;
  std::vector<std::uint8_t> bytes;
  for (auto _ : state) {
    if (!image.SaveToStream(bytes)) state.SkipWithError("SaveToStream failed");
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_BmpToBytes);

void BM_BmpToFile(benchmark::State& state) {
  const std::string path = Shared().folder + "/out.bmp";
  for (auto _ : state) {
    if (!Shared().image.SaveToFile(path, false)) state.SkipWithError("SaveToFile failed");
  }
}
BENCHMARK(BM_BmpToFile);

void BM_PngToBytes(benchmark::State& state) {
  std::vector<std::uint8_t> bytes;
  wl::imaging::cPNGparser writer;
  for (auto _ : state) {
    if (!writer.SaveTo("", bytes, Shared().image)) state.SkipWithError("SaveTo failed");
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_PngToBytes);

void BM_PngToFile(benchmark::State& state) {
  const std::string path = Shared().folder + "/out.png";
  std::vector<std::uint8_t> unused;
  wl::imaging::cPNGparser writer;
  for (auto _ : state) {
    if (!writer.SaveTo(path, unused, Shared().image)) state.SkipWithError("SaveTo failed");
  }
}
BENCHMARK(BM_PngToFile);

// libpng's simplified writer on the straight pixels, default settings.
png_image LibpngImage() {
  // The simplified API needs a zeroed png_image with only the version, size and format set.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kSide;
  image.height = kSide;
  image.format = PNG_FORMAT_RGBA;
  return image;
}

void BM_LibpngToBytes(benchmark::State& state) {
  const auto& rgba = Shared().straightRgba;
  // Twice the raw pixel size, allocated once outside the loop.
  std::vector<std::uint8_t> bytes(rgba.size() * 2);
  png_alloc_size_t size = 0;
  for (auto _ : state) {
    png_image image = LibpngImage();
    // Reset each time because the call replaces size with the number of bytes it wrote.
    size = bytes.size();
    // A row stride of 0 tells libpng the rows are packed at width times four bytes.
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba.data(), 0, nullptr)) {
      state.SkipWithError("libpng failed");
    }
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_LibpngToBytes);

void BM_LibpngToFile(benchmark::State& state) {
  const std::string path = Shared().folder + "/libpng.png";
  for (auto _ : state) {
    png_image image = LibpngImage();
    if (!png_image_write_to_file(&image, path.c_str(), 0, Shared().straightRgba.data(), 0, nullptr)) {
      state.SkipWithError("libpng failed");
    }
  }
}
BENCHMARK(BM_LibpngToFile);

}  // namespace

BENCHMARK_MAIN();
