// Hostile images through the real programs: peak memory, wall and CPU time of
// decode_image (by name and from a byte array, on every PNG route) and of
// render_button --icon for each kind of small file that asks for a great deal
// of work: PNG pixel and zeros bombs, metafile fill bombs, metafile clip and
// region bombs, saved clips and pattern region fills, metafile bitmap, object
// and blit bombs, progressive JPEG scan and coefficient-memory bombs, pictures
// too wide or tall to keep, run-length BMPs, low-depth Adam7 PNGs and wide
// GIFs at the pixel bound, metafile strokes and clip paths of geometry far
// outside the picture, and
// truncations of them.
//
// Each run is one child process; its peak resident memory comes from wait4.
// A child that runs longer than kTimeout is killed and reported as an error.
//   hostile_image_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "child_process.h"
#include "support/blit_bombs.h"
#include "support/clip_bombs.h"
#include "support/clip_stack_bombs.h"
#include "support/geometry_bombs.h"
#include "support/jpeg_bombs.h"
#include "support/object_bombs.h"
#include "support/picture_bombs.h"
#include "support/png_bombs.h"
#include "support/raster_bombs.h"

// Read by CurrentEnvironment, so each child starts with the environment this process had when the
// first child was spawned.
extern char** environ;

namespace {

using wl::bench::Spawn;
using wl::bench::TempFolder;
using Clock = std::chrono::steady_clock;
// RunChild compares the steady-clock time since spawning against this on every 2 ms poll; past it
// the child gets SIGKILL, its exit code becomes -1, and Measure reports the benchmark as an error.
constexpr auto kTimeout = std::chrono::seconds(60);

// One generated file: name is both the file's stem and the first part of every benchmark name
// built from it, and extension is both the file's suffix and the test that admits it to the
// PNG-only routes.
struct Input {
  std::string name;
  std::string extension;
  std::vector<std::uint8_t> bytes;
};

// Takes the vector by value so the caller's bytes stay whole; keeps the first size / 2 bytes,
// rounding down (101 bytes leave 50, 1 byte leaves none, empty stays empty).
std::vector<std::uint8_t> Halved(std::vector<std::uint8_t> bytes) {
  bytes.resize(bytes.size() / 2);
  return bytes;
}

// Builds every file in memory before any benchmark is registered; names must differ, since main
// writes each input to folder/name.extension and a repeated name would overwrite the earlier file
// while both benchmarks read the later one.
std::vector<Input> Inputs() {
  using namespace wl::test;
  std::vector<Input> inputs{
      {"png-pixel-bomb", "png", PngZerosBomb(kPixelBomb)},
      {"png-zeros-bomb", "png", PngZerosBomb(kZerosBomb)},
      {"png-zeros-bomb-cut", "png", CutByOneByte(PngZerosBomb(kZerosBomb))},
      {"png-largest-zeros", "png", PngZerosBomb(kLargestZeros)},
      {"png-largest-zeros-cut", "png", CutByOneByte(PngZerosBomb(kLargestZeros))},
      {"png-largest-zeros-16-bit", "png", PngZerosBomb({8192, 8192, 16, 6})},
      {"png-largest-zeros-16-bit-interlaced", "png", PngZerosBomb({8192, 8192, 16, 6, 1})},
      // Without alpha every pixel is written: opaque black.
      {"png-largest-opaque-16-bit-interlaced", "png", PngZerosBomb({8192, 8192, 16, 2, 1})},
      {"png-first-row-only", "png", PngFirstRowOnly(600)},
      // Compressed text of almost 8 MB a chunk, and legitimate images at the
      // pixel bound.
      {"png-text-chunks", "png", PngWithCompressedChunks(CompressedChunk::Ztxt, 120, kLargeText)},
      {"png-text-chunks-after-image", "png", PngWithCompressedChunks(CompressedChunk::Ztxt, 120, kLargeText, true)},
      {"png-text-chunks-in-icon", "ico", IcoOfPng(PngWithCompressedChunks(CompressedChunk::Ztxt, 120, kLargeText))},
      {"png-itxt-chunks", "png", PngWithCompressedChunks(CompressedChunk::Itxt, 120, kLargeText)},
      {"png-iccp-chunks", "png", PngWithCompressedChunks(CompressedChunk::Iccp, 120, kLargeText)},
      {"png-text-chunks-cut", "png", CutByOneByte(PngWithCompressedChunks(CompressedChunk::Ztxt, 120, kLargeText))},
      {"png-gradient-16-bit", "png", PngGradient16(8192)},
      {"png-tallest-column", "png", PngOneColumn(kTallest, false)},
      {"png-tallest-column-interlaced", "png", PngOneColumn(kTallest, true)},
      {"png-tallest-column-cut", "png", Halved(PngOneColumn(kTallest, false))},
  };
  // Pairs a bomb generator with its record count and the file suffix it is written under.
  struct PictureKind {
    PictureBomb kind;
    std::uint32_t count;
    const char* extension;
  };
  for (const PictureKind& k : {PictureKind{PictureBomb::EmfRectangles, 20000, "emf"},
                               PictureKind{PictureBomb::EmfEllipses, 20000, "emf"},
                               PictureKind{PictureBomb::EmfWidePenLines, 20000, "emf"},
                               PictureKind{PictureBomb::EmfPolygon, 100000, "emf"},
                               PictureKind{PictureBomb::EmfStretchedBitmaps, 20000, "emf"},
                               PictureKind{PictureBomb::EmfGradients, 20000, "emf"},
                               PictureKind{PictureBomb::WmfRectangles, 100000, "wmf"},
                               PictureKind{PictureBomb::JpegScans, 20000, "jpg"}}) {
    const std::string name(PictureBombName(k.kind));
    std::vector<std::uint8_t> bytes = PictureBombFile(k.kind, k.count);
    // The halved copy must be taken before the next line moves bytes away; in the other order
    // Halved would cut a moved-from vector.
    inputs.push_back({name + "-cut", k.extension, Halved(bytes)});
    inputs.push_back({name, k.extension, std::move(bytes)});
  }
  struct ObjectKind {
    ObjectBomb kind;
    std::uint32_t count;
  };
  for (const ObjectKind& k : {ObjectKind{ObjectBomb::EmfStretchRle8, 120}, ObjectKind{ObjectBomb::EmfStretchRle4, 120},
                              ObjectKind{ObjectBomb::WmfStretchRle8, 120}, ObjectKind{ObjectBomb::WmfStretchRle4, 120},
                              ObjectKind{ObjectBomb::EmfPatternBrushes, 16}, ObjectKind{ObjectBomb::EmfPatternBrushes, 120},
                              ObjectKind{ObjectBomb::WmfPatternBrushes, 16}, ObjectKind{ObjectBomb::WmfPatternBrushes, 120},
                              ObjectKind{ObjectBomb::EmfPatternBrushChurn, 120},
                              ObjectKind{ObjectBomb::WmfPatternBrushChurn, 120}, ObjectKind{ObjectBomb::WmfPalettes, 165000}}) {
    // The count is part of the name because a kind can be listed twice (EmfPatternBrushes and
    // WmfPatternBrushes with 16 and 120), which keeps the names apart.
    const std::string name = std::string(ObjectBombName(k.kind)) + "-" + std::to_string(k.count);
    // The suffix comes from the kind's name: a name starting with "emf" gives emf, any other name
    // gives wmf.
    const char* extension = ObjectBombName(k.kind).starts_with("emf") ? "emf" : "wmf";
    std::vector<std::uint8_t> bytes = ObjectBombFile(k.kind, k.count);
    inputs.push_back({name + "-cut", extension, Halved(bytes)});
    inputs.push_back({name, extension, std::move(bytes)});
  }
  // Pattern fills over the largest picture.
  inputs.push_back({"emf-pattern-fills-20000", "emf", ObjectBombFile(ObjectBomb::EmfPatternFills, 8192, 8, 20000)});
  // Blits with no source pixel over the largest picture, and sampled stretches.
  for (const auto& [kind, pixels, edge, count] :
       {std::tuple{BlitBomb::EmfSourceOutside, 8160u, 0u, 40u}, std::tuple{BlitBomb::EmfStretchRle8Sampled, 96u, 4096u, 120u}}) {
    // Each tuple holds the kind, a pixel size, an edge and a count, passed in that order to
    // BlitBombFile; only the kind and count go into the name.
    const std::string name = std::string(BlitBombName(kind)) + "-" + std::to_string(count);
    std::vector<std::uint8_t> bytes = BlitBombFile(kind, pixels, edge, count);
    inputs.push_back({name + "-cut", "emf", Halved(bytes)});
    inputs.push_back({name, "emf", std::move(bytes)});
  }
  using namespace jpeg_bombs;
  // Iterated by non-const reference over a temporary vector so each element can be moved into
  // inputs once its cut copy has been made.
  for (Input& input : std::vector<Input>{
           {"jpeg-cmyk-4-scans", "jpg", FourScans(JpegColours::Cmyk)},
           {"jpeg-ycck-4-scans", "jpg", FourScans(JpegColours::Ycck)},
           {"jpeg-ycbcr-444-progressive", "jpg", YCbCr444()},
           {"jpeg-grey-100-scans", "jpg", GreyHundredScans()},
           {"jpeg-arithmetic-grey-99-scans", "jpg", Arithmetic(JpegColours::Grey)},
           {"jpeg-arithmetic-cmyk-99-scans", "jpg", Arithmetic(JpegColours::Cmyk)},
           {"jpeg-65000-wide", "jpg", WideBaseline()},
           {"bmp-rle8-1x67108864", "bmp", TallRle8()},
           {"bmp-rle4-8192", "bmp", PageRle4()},
           {"bmp-rle8-8192", "bmp", PageRle8()}}) {
    // Halved receives a copy of input.bytes here, so the move on the next line still has the whole
    // file.
    inputs.push_back({input.name + "-cut", input.extension, Halved(input.bytes)});
    inputs.push_back(std::move(input));
  }
  // Legitimate images at the pixel bound: low-depth Adam7 PNGs, wide GIFs.
  for (Input& input : std::vector<Input>{
           {"png-grey-1-bit-adam7-8192", "png", PngLowDepthAdam7(8192, 1, 0)},
           {"png-grey-2-bit-adam7-8192", "png", PngLowDepthAdam7(8192, 2, 0)},
           {"png-palette-1-bit-adam7-8192", "png", PngLowDepthAdam7(8192, 1, 3)},
           {"png-palette-2-bit-adam7-8192", "png", PngLowDepthAdam7(8192, 2, 3, 1)},
           {"gif-65535x1024", "gif", GifRaster(65535, 1024, 4)},
           {"gif-65535x1024-interlaced-transparent", "gif", GifRaster(65535, 1024, 4, true, 3)}}) {
    inputs.push_back({input.name + "-cut", input.extension, Halved(input.bytes)});
    inputs.push_back(std::move(input));
  }
  // Every shape field goes into the name, so two reported shapes of one kind get different names.
  for (const ClipBombShape& shape : ReportedClipBombs()) {
    const std::string name = std::string(ClipBombName(shape.kind)) + "-" + std::to_string(shape.pixels) + "-x" +
                             std::to_string(shape.count) + "-fills-" + std::to_string(shape.fills);
    // IsWindowsMetafile decides the suffix, which also keeps these inputs off the PNG-only routes.
    const char* extension = IsWindowsMetafile(shape.kind) ? "wmf" : "emf";
    std::vector<std::uint8_t> bytes = ClipBombFile(shape);
    inputs.push_back({name + "-cut", extension, Halved(bytes)});
    inputs.push_back({name, extension, std::move(bytes)});
  }
  for (const ClipStackShape& shape : ReportedClipStackBombs()) {
    const std::string name = std::string(ClipStackBombName(shape.kind)) + "-" + std::to_string(shape.pixels) + "-x" +
                             std::to_string(shape.rounds);
    const char* extension = IsWindowsMetafile(shape.kind) ? "wmf" : "emf";
    std::vector<std::uint8_t> bytes = ClipStackBombFile(shape);
    inputs.push_back({name + "-cut", extension, Halved(bytes)});
    inputs.push_back({name, extension, std::move(bytes)});
  }
  for (const GeometryBombShape& shape : ReportedGeometryBombs()) {
    const std::string name = std::string(GeometryBombName(shape.kind)) + "-" + std::to_string(shape.pixels) + "-x" +
                             std::to_string(shape.count) + "-pen-" + std::to_string(shape.penStyle) + "-" +
                             std::to_string(shape.penPixels) + "-scale-" + std::to_string(shape.scale) + "-by-" +
                             std::to_string(shape.records);
    const char* extension = IsWindowsMetafile(shape.kind) ? "wmf" : "emf";
    std::vector<std::uint8_t> bytes = GeometryBombFile(shape);
    inputs.push_back({name + "-cut", extension, Halved(bytes)});
    inputs.push_back({name, extension, std::move(bytes)});
  }
  return inputs;
}

// One command line: arguments holds the literal FILE and OUT placeholders that Measure swaps for
// paths, and pngOnly makes main register the route only for inputs whose extension is exactly
// "png".
struct Route {
  std::string name;
  bool pngOnly;
  std::vector<std::string> arguments;  // FILE stands for the input's path
};

// Four of the six decode_image routes pass --without and are marked pngOnly; the icon route runs
// render_button on a 200 x 60 button and writes the result to OUT.
std::vector<Route> Routes() {
  const std::string decode = DECODE_IMAGE_PROGRAM;
  return {
      {"by-name", false, {decode, "FILE"}},
      {"stream", false, {decode, "FILE", "--stream"}},
      {"by-name-zlib", true, {decode, "FILE", "--without", "gdiplus"}},
      {"stream-zlib", true, {decode, "FILE", "--stream", "--without", "gdiplus"}},
      {"by-name-own-inflate", true, {decode, "FILE", "--without", "gdiplus,zlib"}},
      {"stream-own-inflate", true, {decode, "FILE", "--stream", "--without", "gdiplus,zlib"}},
      {"icon", false, {RENDER_BUTTON_PROGRAM, "--icon", "FILE", "--width", "200", "--height", "60", "--out", "OUT"}},
  };
}

// Measurements of one child, filled from wait4's rusage and the steady clock.
struct Run {
  double seconds = 0;
  double cpuSeconds = 0;  // user and system
  double peakMiB = 0;
  int exitCode = -1;  // -1 when killed
};

std::vector<std::string> CurrentEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  return env;
}

// Runs argv with its output thrown away; nothing when it could not start.
std::optional<Run> RunChild(const std::vector<std::string>& argv) {
  // Static, so the environment is copied once, on the first call, and every later child gets that
  // same copy.
  static const std::vector<std::string> environment = CurrentEnvironment();
  const auto start = Clock::now();
  const pid_t pid = Spawn(argv, environment, -1);
  // A negative pid means no child started; Measure then skips with an error instead of waiting.
  if (pid < 0) return std::nullopt;
  int status = 0;
  rusage usage{};
  bool killed = false;
  // With WNOHANG, wait4 returns 0 while the child runs; the loop polls every 2 ms and ends on any
  // other return, which for a finished child also fills usage with that child's resources.
  while (wait4(pid, &status, WNOHANG, &usage) == 0) {
    // The flag sends SIGKILL only once; the loop goes on until the killed child is reaped, so its
    // usage is still collected.
    if (Clock::now() - start > kTimeout && !killed) {
      kill(pid, SIGKILL);
      killed = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  Run run;
  // Wall time runs from before Spawn to the poll that saw the exit, so it includes start-up and up
  // to one 2 ms sleep.
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // For example, ru_maxrss of 524288 kilobytes gives 512 MiB.
  run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  // For example, 1 s and 500000 us give 1.5 s.
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  // A child ended by any signal, the timeout's SIGKILL included, gets -1.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Swaps the placeholders for real paths, then starts one child per iteration; main registers one
// iteration, so each result is a single run.
void Measure(benchmark::State& state, const std::string& file, const std::string& out, const Route& route) {
  std::vector<std::string> argv = route.arguments;
  for (std::string& a : argv) {
    if (a == "FILE") a = file;
    if (a == "OUT") a = out;
  }
  double peak = 0;
  double cpu = 0;
  int exitCode = 0;
  // With UseManualTime, SetIterationTime makes the child's wall time the reported time, not the
  // time this loop took.
  for (auto _ : state) {
    const std::optional<Run> run = RunChild(argv);
    if (!run) {
      state.SkipWithError("cannot start the program");
      return;
    }
    if (run->exitCode < 0) {
      state.SkipWithError("killed after the timeout");
      return;
    }
    state.SetIterationTime(run->seconds);
    // Peak memory and CPU keep the largest value over iterations, while the exit code is the last
    // one.
    peak = std::max(peak, run->peakMiB);
    cpu = std::max(cpu, run->cpuSeconds);
    exitCode = run->exitCode;
  }
  state.counters["peak_MiB"] = peak;
  state.counters["cpu_s"] = cpu;
  state.counters["exit_code"] = exitCode;  // decode_image: 0 an image, 1 none
}

}  // namespace

// Makes the temporary folder, writes each input there once, registers one benchmark for each input
// and route that applies, and only then runs them.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const TempFolder folder;
  // An empty path means the folder could not be made; nothing is registered and the program
  // returns 1.
  if (folder.Path().empty()) {
    std::fprintf(stderr, "hostile_image_bench: cannot make a temporary folder\n");
    return 1;
  }
  // Every icon run writes to this one path, each overwriting the last.
  const std::string out = folder.Path() + "/button.bmp";
  const std::vector<Route> routes = Routes();
  for (const Input& input : Inputs()) {
    const std::string file = folder.Path() + "/" + input.name + "." + input.extension;
    // The temporary stream closes at the end of the statement, so the file is complete before any
    // child opens it.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(input.bytes.data()), static_cast<std::streamsize>(input.bytes.size()));
    for (const Route& route : routes) {
      // The test is on the suffix alone, so an .ico that holds a PNG still skips the PNG-only
      // routes.
      if (route.pngOnly && input.extension != "png") continue;
      // The lambda captures file, out and route by value because the loop variables end before the
      // benchmarks run.
      benchmark::RegisterBenchmark((input.name + "/" + route.name).c_str(),
                                   [file, out, route](benchmark::State& state) { Measure(state, file, out, route); })
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->Iterations(1);
    }
  }
  // A child's peak from wait4 counts what this process held when it forked,
  // so the memory of the generated files goes back to the system first.
  malloc_trim(0);
  // Runs only the registered benchmarks that --benchmark_filter selects.
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
