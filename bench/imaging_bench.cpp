// The image library against the plain work it stands for: Render of a
// 256 x 256 alpha image against a scalar blend loop over the same memory,
// the window's 1600 x 1200 JPEG through the picture object against
// libjpeg-turbo called directly (and the window's own start-up decode of it
// against libjpeg-turbo at the same size), and a 256 x 256 32-bit BMP load
// against a memcpy of its pixels.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include <jpeglib.h>

#include "imaging/c_bmp_parser.h"
#include "imaging/mdl_gdi.h"
#include "platform/gdi/gdi.h"
#include "platform/picture/jpeg_picture.h"
#include "support/bmp_builder.h"

namespace {

using wl::imaging::cBitmap32;

constexpr std::int32_t kSide = 256;

struct Surface {
  std::unique_ptr<wl::gdi::Bitmap> bitmap;
  std::unique_ptr<wl::gdi::DeviceContext> dc = wl::gdi::CreateCompatibleDC(nullptr);
  Surface() {
    wl::gdi::BitmapInfo info;
    info.bmiHeader.biWidth = kSide;
    info.bmiHeader.biHeight = kSide;
    info.bmiHeader.biBitCount = 32;
    bitmap = wl::gdi::CreateDIBSection(nullptr, &info, wl::gdi::kDibRgbColors, nullptr);
    wl::gdi::SelectObject(dc.get(), bitmap.get());
    bitmap->Fill(0x00F0F0F0);
  }
};

// Premultiplied pixels with every alpha value.
void FillAlphaImage(std::span<std::uint8_t> pixels) {
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    const auto a = static_cast<std::uint8_t>(i / 4 * 7);
    pixels[i] = static_cast<std::uint8_t>(a / 3);
    pixels[i + 1] = static_cast<std::uint8_t>(a / 2);
    pixels[i + 2] = a;
    pixels[i + 3] = a;
  }
}

void BM_RenderAlpha256(benchmark::State& state) {
  const auto opacity = static_cast<std::int32_t>(state.range(0));
  cBitmap32 image;
  image.InitializeDIB(kSide, kSide);
  FillAlphaImage(image.Pixels());
  image.SetAlpha(true);
  Surface surface;
  for (auto _ : state) {
    std::int32_t dX = 0;
    image.Render(surface.dc.get(), 0, 0, dX, 0, opacity);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_RenderAlpha256)->Arg(100)->Arg(50);

// The plain loop: source over destination with a constant alpha, per
// channel, as one would write it without the drawing layer.
void BM_ScalarBlendLoop256(benchmark::State& state) {
  const auto constantAlpha = static_cast<unsigned>(cBitmap32::ConstantAlphaFor(static_cast<std::int32_t>(state.range(0))));
  std::vector<std::uint8_t> source(std::size_t{kSide} * kSide * 4);
  FillAlphaImage(source);
  std::vector<std::uint8_t> destination(source.size(), 0xF0);
  for (auto _ : state) {
    for (std::size_t i = 0; i < source.size(); i += 4) {
      const unsigned a = (source[i + 3] * constantAlpha + 127) / 255;
      for (std::size_t c = 0; c < 4; ++c) {
        const unsigned s = (source[i + c] * constantAlpha + 127) / 255;
        destination[i + c] = static_cast<std::uint8_t>(s + (destination[i + c] * (255 - a) + 127) / 255);
      }
    }
    benchmark::DoNotOptimize(destination.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_ScalarBlendLoop256)->Arg(100)->Arg(50);

std::vector<std::uint8_t> Background() {
  std::ifstream file(WIRELARK_ASSETS_DIR "/background.jpg", std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void BM_BackgroundJpegThroughPictureObject(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = Background();
  for (auto _ : state) {
    auto picture = wl::imaging::mdlGDI::PictureFromBytes(bytes, 0, static_cast<std::int32_t>(bytes.size()));
    benchmark::DoNotOptimize(picture.get());
  }
}
BENCHMARK(BM_BackgroundJpegThroughPictureObject)->Unit(benchmark::kMillisecond);

// Range 0: the scale denominator (1 full size, 2 the window's start-up size).
void BM_BackgroundJpegLibjpegTurbo(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = Background();
  const auto denominator = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    // A fresh buffer for every picture, as the picture object makes one.
    std::vector<std::uint8_t> pixels;
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGRX;
    info.scale_denom = denominator;
    jpeg_start_decompress(&info);
    pixels.resize(std::size_t{info.output_width} * info.output_height * 4);
    while (info.output_scanline < info.output_height) {
      JSAMPROW row = pixels.data() + std::size_t{info.output_scanline} * info.output_width * 4;
      jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_BackgroundJpegLibjpegTurbo)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The window's start-up decode: the background at the size the window needs
// at most (631 x 445, so half size), straight into fresh memory as the
// window's QImage is, with opaque fourth bytes.
void BM_BackgroundJpegOpaqueForWindow(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = Background();
  for (auto _ : state) {
    std::unique_ptr<std::uint8_t[]> pixels;
    const bool decoded = wl::gdi::DecodeJpegOpaque(bytes, 631, 445, [&pixels](std::int32_t w, std::int32_t h) {
      const auto stride = static_cast<std::size_t>(w) * 4;
      pixels = std::make_unique_for_overwrite<std::uint8_t[]>(stride * static_cast<std::size_t>(h));
      return wl::gdi::JpegRows{pixels.get(), stride};
    });
    if (!decoded) state.SkipWithError("not decoded");
    benchmark::DoNotOptimize(pixels.get());
  }
}
BENCHMARK(BM_BackgroundJpegOpaqueForWindow)->Unit(benchmark::kMillisecond);

std::vector<std::uint8_t> Bmp32Of256() {
  std::vector<std::uint32_t> words(std::size_t{kSide} * kSide);
  for (std::size_t i = 0; i < words.size(); ++i) words[i] = static_cast<std::uint32_t>(i * 2654435761u) | 0xFF000000u;
  return wl::test::BuildBmp(wl::test::Bmp32(kSide, words, false));
}

void BM_Bmp32Load256(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = Bmp32Of256();
  for (auto _ : state) {
    cBitmap32 image;
    wl::imaging::cBMPparser parser;
    parser.LoadStream(bytes, image, 0, static_cast<std::int32_t>(bytes.size()));
    benchmark::DoNotOptimize(image.BitsPointer());
  }
}
BENCHMARK(BM_Bmp32Load256);

void BM_Bmp32PixelMemcpy256(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = Bmp32Of256();
  std::vector<std::uint8_t> pixels(std::size_t{kSide} * kSide * 4);
  for (auto _ : state) {
    std::memcpy(pixels.data(), bytes.data() + 54, pixels.size());
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Bmp32PixelMemcpy256);

}  // namespace

BENCHMARK_MAIN();
