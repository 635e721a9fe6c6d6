// The drawing steps of every button redraw, and the image blend.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/gdi/gdi.h"

namespace {

using namespace wl::gdi;

// A 32-bit DIB selected into a memory DC. Drawing on dc lands in bitmap's pixels. Because dc is
// declared after bitmap, it is destroyed first.
struct Surface {
  std::unique_ptr<Bitmap> bitmap;
  std::unique_ptr<DeviceContext> dc;
  Surface(std::int32_t w, std::int32_t h) {
    BitmapInfo info;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;  // bottom-up, as the button's surface and the images are
    info.bmiHeader.biBitCount = 32;
    bitmap = CreateDIBSection(nullptr, &info, kDibRgbColors, nullptr);
    dc = CreateCompatibleDC(nullptr);
    SelectObject(dc.get(), bitmap.get());
    // Every bench starts from the same light grey surface.
    bitmap->Fill(0x00F0F0F0);
  }
};

void BM_GradientFillVertical201x25(benchmark::State& state) {
  Surface s(201, 25);
  // TriVertex colour channels are 16-bit, so 0xFD00 is 0xFD in 8 bits. The rectangle runs from (0,
  // 0) to (201, 25), the whole surface.
  const TriVertex v[2] = {{0, 0, 0xFD00, 0xFE00, 0xFE00, 0}, {201, 25, 0xA600, 0xB800, 0xCF00, 0}};
  const GradientRectIndex r{0, 1};
  for (auto _ : state) {
    GradientFill(s.dc.get(), v, std::span(&r, 1), GradientMode::RectV);
    benchmark::ClobberMemory();
  }
  // One item per filled pixel: 201 * 25 = 5,025 per iteration.
  state.SetItemsProcessed(state.iterations() * 201 * 25);
}
BENCHMARK(BM_GradientFillVertical201x25);

void BM_GradientFillHorizontal201x25(benchmark::State& state) {
  Surface s(201, 25);
  const TriVertex v[2] = {{0, 0, 0xC800, 0xC800, 0xCA00, 0}, {201, 25, 0xFF00, 0xFF00, 0xFF00, 0}};
  const GradientRectIndex r{0, 1};
  for (auto _ : state) {
    GradientFill(s.dc.get(), v, std::span(&r, 1), GradientMode::RectH);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 201 * 25);
}
BENCHMARK(BM_GradientFillHorizontal201x25);

void BM_RoundRectOutline201x25(benchmark::State& state) {
  Surface s(201, 25);
  // The pen colour is set once, outside the loop, so only the outline drawing is timed.
  SetDCPenColor(s.dc.get(), MakeColour(0x2D, 0x5D, 0x82));
  for (auto _ : state) {
    RoundRect(s.dc.get(), 0, 0, 200, 24, 5, 5);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RoundRectOutline201x25);

void BM_CreateRoundRectRgn201x25(benchmark::State& state) {
  // The region is created and dropped on each iteration; DoNotOptimize keeps the creation from
  // being removed.
  for (auto _ : state) benchmark::DoNotOptimize(CreateRoundRectRgn(0, 0, 201, 25, 5, 5));
}
BENCHMARK(BM_CreateRoundRectRgn201x25);

// A premultiplied source with every alpha value.
Surface MakeImage() {
  // Alpha equals x, and each colour channel stays at or below alpha, as premultiplied data
  // requires. For example, x = 128 and y = 255 give a = 128 and c = 128, so green is 128 - 64 =
  // 64, blue is 42, and the word is 0x8080402A. Because a - c / 2 is at least a / 2, it never
  // underflows.
  Surface image(256, 256);
  for (std::int32_t y = 0; y < 256; ++y) {
    for (std::int32_t x = 0; x < 256; ++x) {
      const std::uint32_t a = static_cast<std::uint32_t>(x);
      const std::uint32_t c = static_cast<std::uint32_t>(y) * a / 255;
      image.bitmap->SetPixelWord(x, y, (a << 24) | (c << 16) | ((a - c / 2) << 8) | (c / 3));
    }
  }
  return image;
}

void BM_AlphaBlend256(benchmark::State& state) {
  Surface image = MakeImage();
  Surface s(256, 256);
  // Uses per-pixel source alpha, scaled by the constant alpha from the argument.
  const BlendFunction blend{kAcSrcOver, 0, static_cast<std::uint8_t>(state.range(0)), kAcSrcAlpha};
  for (auto _ : state) {
    AlphaBlend(s.dc.get(), 0, 0, 256, 256, image.dc.get(), 0, 0, 256, 256, blend);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 256 * 256);
}
// Two runs: full constant alpha, 255, and half, 128.
BENCHMARK(BM_AlphaBlend256)->Arg(255)->Arg(128);

// The peer of the blends: copying the same bytes (256 x 256 32-bit pixels).
void BM_Memcpy256(benchmark::State& state) {
  // 256 * 256 * 4 = 262,144 bytes, the size of one source image.
  std::vector<std::uint8_t> from(256 * 256 * 4, 0x5A);
  std::vector<std::uint8_t> to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 256 * 256);
}
BENCHMARK(BM_Memcpy256);

void BM_AlphaBlend256Constant(benchmark::State& state) {
  Surface image = MakeImage();
  Surface s(256, 256);
  // With an AlphaFormat of 0, the source's alpha channel is not used and only the constant 128
  // applies.
  const BlendFunction blend{kAcSrcOver, 0, 128, 0};
  for (auto _ : state) {
    AlphaBlend(s.dc.get(), 0, 0, 256, 256, image.dc.get(), 0, 0, 256, 256, blend);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 256 * 256);
}
BENCHMARK(BM_AlphaBlend256Constant);

void BM_AlphaBlend256Stretched(benchmark::State& state) {
  Surface image = MakeImage();
  // The destination shrinks the 256-pixel width to 200 and stretches the height to 300, so items
  // count the 60,000 destination pixels.
  Surface s(200, 300);
  const BlendFunction blend{kAcSrcOver, 0, 255, kAcSrcAlpha};
  for (auto _ : state) {
    AlphaBlend(s.dc.get(), 0, 0, 200, 300, image.dc.get(), 0, 0, 256, 256, blend);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 200 * 300);
}
BENCHMARK(BM_AlphaBlend256Stretched);

}  // namespace
