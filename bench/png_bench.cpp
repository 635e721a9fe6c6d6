// PNG decoding: our inflate against zlib's uncompress and libdeflate on the
// image data of a photograph, a large picture and a small icon; our whole
// PNG decode (zlib route and own-inflate route) against libpng and libspng
// reading the same files into RGBA.
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <png.h>
#include <spng.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "imaging/c_bitmap32.h"
#include "imaging/c_png_parser.h"
#include "platform/dynlib/dynlib.h"
#include "platform/picture/jpeg_picture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The whole file is read as bytes. A missing file throws, and this aborts building the samples.
Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The 1600 x 1200 window background, as a PNG that libpng writes with its
// default filter choice and compression.
Bytes BackgroundPng() {
  const Bytes jpeg = ReadFile(WL_ASSETS_DIR "/background.jpg");
  const auto bitmap = wl::gdi::DecodeJpeg(jpeg);
  if (!bitmap) throw std::runtime_error("cannot decode the background");
  const auto w = static_cast<std::size_t>(bitmap->Width());
  const auto h = static_cast<std::size_t>(bitmap->Height());
  Bytes rgb;
  rgb.reserve(w * h * 3);
  for (std::size_t y = 0; y < h; ++y) {
    const auto row = bitmap->Row(static_cast<std::int32_t>(y));
    // Each bitmap row has 4 bytes per pixel. Bytes 2, 1 and 0 are taken as R, G and B, and byte 3
    // is dropped; for example, pixel 3 reads row[14], row[13], row[12].
    for (std::size_t x = 0; x < w; ++x) rgb.insert(rgb.end(), {row[4 * x + 2], row[4 * x + 1], row[4 * x]});
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // With a null buffer this call only stores the needed size in size. The second call then writes
  // into a buffer of that size.
  png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr);
  Bytes png(size);
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, rgb.data(), 0, nullptr)) {
    throw std::runtime_error("cannot write the background PNG");
  }
  // After writing, size holds the bytes actually written, so the buffer is trimmed to that.
  png.resize(size);
  return png;
}

// One test image, the concatenated IDAT payload of all its chunks, and the byte count that
// inflating it yields. Every benchmark reports that count as the bytes it processed.
struct Sample {
  Bytes png;
  Bytes idat;             // the zlib stream of the image data
  std::size_t inflated;   // its inflated size
};

Sample MakeSample(Bytes png) {
  Sample s{std::move(png), {}, 0};
  // Chunks start after the 8-byte signature. Each chunk is a 4-byte length, a 4-byte type, the
  // data and a 4-byte CRC, hence the step of 12 + length. IDAT data is appended in file order to
  // form one zlib stream.
  for (std::size_t at = 8; at + 12 <= s.png.size();) {
    // The big-endian length; for example, bytes 00 00 20 00 give 8192.
    const std::uint32_t length = (std::uint32_t{s.png[at]} << 24) | (s.png[at + 1] << 16) | (s.png[at + 2] << 8) | s.png[at + 3];
    if (std::memcmp(s.png.data() + at + 4, "IDAT", 4) == 0) {
      s.idat.insert(s.idat.end(), s.png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                    s.png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
    }
    at += 12 + length;
  }
  // Inflates into one reused 64 KiB buffer and throws the output away, only to learn the total
  // inflated size.
  z_stream z{};
  inflateInit(&z);
  z.next_in = s.idat.data();
  z.avail_in = static_cast<uInt>(s.idat.size());
  Bytes chunk(1 << 16);
  int status = Z_OK;
  // Keeps going while inflate returns Z_OK. It stops on Z_STREAM_END or any error, and only
  // Z_STREAM_END is accepted below.
  while (status == Z_OK) {
    z.next_out = chunk.data();
    z.avail_out = static_cast<uInt>(chunk.size());
    status = inflate(&z, Z_NO_FLUSH);
  }
  s.inflated = z.total_out;
  inflateEnd(&z);
  if (status != Z_STREAM_END) throw std::runtime_error("bad sample");
  return s;
}

// Built once, on the first call, from RegisterAll, so reading and encoding happen before any
// benchmark runs. The map is ordered by key, so the samples register as background1600, icon32,
// photo512.
const std::map<std::string, Sample>& Samples() {
  static const std::map<std::string, Sample> samples{
      {"photo512", MakeSample(ReadFile(WL_BENCH_DATA_DIR "/photo_512.png"))},
      {"background1600", MakeSample(BackgroundPng())},
      {"icon32", MakeSample(ReadFile(WL_BENCH_DATA_DIR "/icon_32.png"))},
  };
  return samples;
}

// Inflate and decode benchmarks alike count inflated bytes per iteration, so their throughputs
// share one measure.
void SetBytes(benchmark::State& state, const Sample& s) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.inflated));
}

void InflateOurs(benchmark::State& state, const Sample& s) {
  // The output buffer is allocated once outside the loop, sized exactly to the inflated size.
  Bytes out(s.inflated);
  wl::imaging::cPNGparser parser;
  const bool variant64 = false;
  for (auto _ : state) {
    if (!parser.Inflate(out, s.idat, static_cast<std::int32_t>(s.inflated), variant64)) state.SkipWithError("failed");
    benchmark::DoNotOptimize(out.data());
  }
  SetBytes(state, s);
}

void InflateZlib(benchmark::State& state, const Sample& s) {
  Bytes out(s.inflated);
  for (auto _ : state) {
    // uncompress overwrites size with the bytes it wrote, so size is reset to the buffer's
    // capacity on each iteration.
    uLongf size = static_cast<uLongf>(out.size());
    if (uncompress(out.data(), &size, s.idat.data(), static_cast<uLong>(s.idat.size())) != Z_OK) {
      state.SkipWithError("failed");
    }
    benchmark::DoNotOptimize(out.data());
  }
  SetBytes(state, s);
}

void InflateLibdeflate(benchmark::State& state, const Sample& s) {
  Bytes out(s.inflated);
  // One decompressor serves all iterations, so allocating it is not timed.
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  for (auto _ : state) {
    std::size_t size = 0;
    if (libdeflate_zlib_decompress(d, s.idat.data(), s.idat.size(), out.data(), out.size(), &size) !=
        LIBDEFLATE_SUCCESS) {
      state.SkipWithError("failed");
    }
    benchmark::DoNotOptimize(out.data());
  }
  libdeflate_free_decompressor(d);
  SetBytes(state, s);
}

void DecodeOurs(benchmark::State& state, const Sample& s, std::vector<std::string> without) {
  // The named libraries are held by a scope object for the whole loop. Registration passes
  // gdiplus.dll for the zlib route and adds zlib.dll for the own-inflate route.
  wl::dynlib::ScopedHiddenLibraries hidden(std::move(without));
  for (auto _ : state) {
    // A new image and parser are built on every iteration, so their setup is part of the measured
    // time.
    wl::imaging::cBitmap32 image;
    wl::imaging::cPNGparser parser;
    parser.LoadStream(s.png, image, 0, static_cast<std::int32_t>(s.png.size()));
    if (image.Handle() == nullptr) state.SkipWithError("no image");
    benchmark::DoNotOptimize(image.BitsPointer());
  }
  SetBytes(state, s);
}

// Each decode writes a new image, as every load of ours does: the RGBA
// buffer is allocated per image (and not cleared: the decoder writes it all).
void DecodeLibpng(benchmark::State& state, const Sample& s) {
  for (auto _ : state) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, s.png.data(), s.png.size())) state.SkipWithError("failed");
    image.format = PNG_FORMAT_RGBA;
    // PNG_IMAGE_SIZE depends on the format set on the line above, so RGBA has to be set before the
    // size is computed.
    auto rgba = std::make_unique_for_overwrite<std::uint8_t[]>(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.get(), 0, nullptr)) state.SkipWithError("failed");
    benchmark::DoNotOptimize(rgba.get());
  }
  SetBytes(state, s);
}

void DecodeLibspng(benchmark::State& state, const Sample& s) {
  for (auto _ : state) {
    // A fresh context on every iteration makes each decode parse the buffer from its start.
    spng_ctx* ctx = spng_ctx_new(0);
    spng_set_png_buffer(ctx, s.png.data(), s.png.size());
    std::size_t size = 0;
    if (spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size) != 0) state.SkipWithError("failed");
    auto rgba = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    if (spng_decode_image(ctx, rgba.get(), size, SPNG_FMT_RGBA8, 0) != 0) state.SkipWithError("failed");
    spng_ctx_free(ctx);
    benchmark::DoNotOptimize(rgba.get());
  }
  SetBytes(state, s);
}

void RegisterAll() {
  for (const auto& [name, sample] : Samples()) {
    // s points into the static map, which lives until the program ends, so the lambdas can keep
    // the pointer.
    const Sample* s = &sample;
    benchmark::RegisterBenchmark(("Inflate/ours/" + name).c_str(), [s](benchmark::State& st) { InflateOurs(st, *s); });
    benchmark::RegisterBenchmark(("Inflate/zlib/" + name).c_str(), [s](benchmark::State& st) { InflateZlib(st, *s); });
    benchmark::RegisterBenchmark(("Inflate/libdeflate/" + name).c_str(),
                                 [s](benchmark::State& st) { InflateLibdeflate(st, *s); });
    benchmark::RegisterBenchmark(("PngDecode/ours_zlib_route/" + name).c_str(),
                                 [s](benchmark::State& st) { DecodeOurs(st, *s, {"gdiplus.dll"}); });
    benchmark::RegisterBenchmark(("PngDecode/ours_own_inflate/" + name).c_str(),
                                 [s](benchmark::State& st) { DecodeOurs(st, *s, {"gdiplus.dll", "zlib.dll"}); });
    benchmark::RegisterBenchmark(("PngDecode/libpng/" + name).c_str(), [s](benchmark::State& st) { DecodeLibpng(st, *s); });
    benchmark::RegisterBenchmark(("PngDecode/libspng/" + name).c_str(),
                                 [s](benchmark::State& st) { DecodeLibspng(st, *s); });
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Registration happens at run time after Initialize, so building the samples happens before any
  // measurement.
  RegisterAll();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
