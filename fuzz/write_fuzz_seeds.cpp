// Writes seed inputs for the image fuzz targets from the hostile-file
// generators and the file builders of the tests: each kind as a small file,
// halved, and (without --small) at the size of the reported files when that
// stays below kMostSeedBytes. Each target gets a folder of its own:
//   write_fuzz_seeds [--small] FOLDER      (FOLDER/fuzz_png_parser/..., ...)
// --small keeps to files that play quickly under the sanitizers, for the
// bounded runs of CTest.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/blit_bombs.h"
#include "support/clip_bombs.h"
#include "support/clip_stack_bombs.h"
#include "support/geometry_bombs.h"
#include "support/gif_builder.h"
#include "support/ico_builder.h"
#include "support/jpeg_bombs.h"
#include "support/object_bombs.h"
#include "support/picture_bombs.h"
#include "support/png_bombs.h"
#include "support/raster_bombs.h"

namespace {

using namespace wl::test;
using Bytes = std::vector<std::uint8_t>;

// Any file larger than this (262144 bytes) is left out together with its half, so the large shapes
// of the full set yield seeds only while their files stay under it.
constexpr std::size_t kMostSeedBytes = 256 * 1024;

// One file to write: name becomes the file name inside the target's folder, and bytes are its
// whole contents.
struct Seed {
  std::string name;
  Bytes bytes;
};
using Seeds = std::vector<Seed>;

// Works on its own copy and keeps the first size / 2 bytes, rounding down: a 7-byte file gives 3
// bytes, and a 1-byte file gives an empty one.
Bytes Halved(Bytes bytes) {
  bytes.resize(bytes.size() / 2);
  return bytes;
}

// The file and its first half, when it is not too large to mutate.
void AddWithHalf(Seeds& seeds, const std::string& name, Bytes bytes) {
  // The limit is checked on the whole file, so an oversized file adds neither seed.
  if (bytes.size() > kMostSeedBytes) return;
  // The half must be made first: Halved copies bytes here, and the next line moves them away.
  seeds.push_back({name + "-half", Halved(bytes)});
  seeds.push_back({name, std::move(bytes)});
}

// Joins the name and the two numbers, the second behind an x: ("a", 64, 3) gives "a-64-x3".
std::string Numbered(std::string_view name, std::uint32_t a, std::uint32_t b) {
  return std::string(name) + "-" + std::to_string(a) + "-x" + std::to_string(b);
}

// With windows set, only the one WMF kind is used, otherwise the six EMF kinds; each kind gives a
// file built with 64 and 3 and, without small, another built with 1024 and 3000, each with its
// half.
Seeds PictureBombSeeds(bool windows, bool small) {
  Seeds seeds;
  const PictureBomb emf[] = {PictureBomb::EmfRectangles,       PictureBomb::EmfEllipses,  PictureBomb::EmfWidePenLines,
                             PictureBomb::EmfPolygon,          PictureBomb::EmfStretchedBitmaps, PictureBomb::EmfGradients};
  const PictureBomb wmf[] = {PictureBomb::WmfRectangles};
  // Both arrays are viewed as spans of one type, so the conditional has a single type to loop
  // over.
  for (const PictureBomb kind : windows ? std::span<const PictureBomb>(wmf) : std::span<const PictureBomb>(emf)) {
    AddWithHalf(seeds, Numbered(PictureBombName(kind), 64, 3), MetafileBomb(kind, 64, 3));
    if (!small) AddWithHalf(seeds, Numbered(PictureBombName(kind), 1024, 3000), MetafileBomb(kind, 1024, 3000));
  }
  return seeds;
}

// The fixed list mixes EMF and WMF kinds, and the filter below keeps those of the requested
// family; without small, the reported shapes are added after the fixed ones.
Seeds ClipBombSeeds(bool windows, bool small) {
  std::vector<ClipBombShape> shapes = {
      {ClipBomb::EmfXorStrips, 64, 10},       {ClipBomb::EmfNestedHoles, 64, 20},    {ClipBomb::WmfNestedHoles, 64, 20},
      {ClipBomb::EmfClipRegion, 64, 300},     {ClipBomb::EmfFillRegion, 64, 300, 0}, {ClipBomb::EmfClipPath, 64, 40},
      {ClipBomb::EmfExcludedColumns, 64, 20}, {ClipBomb::WmfExcludedColumns, 64, 20}};
  if (!small) {
    for (const ClipBombShape& s : ReportedClipBombs()) shapes.push_back(s);
  }
  Seeds seeds;
  for (const ClipBombShape& s : shapes) {
    if (IsWindowsMetafile(s.kind) != windows) continue;
    // The name also carries s.fills, so shapes that differ only in fills get files of their own.
    AddWithHalf(seeds, Numbered(ClipBombName(s.kind), s.pixels, s.count) + "-fills-" + std::to_string(s.fills),
                ClipBombFile(s));
  }
  return seeds;
}

// Each shape passes its kind, edge and count to ObjectBombFile, together with 96 for every shape.
Seeds ObjectBombSeeds(bool windows, bool small) {
  struct Shape {
    ObjectBomb kind;
    std::uint32_t edge, count;
  };
  std::vector<Shape> shapes = {
      {ObjectBomb::EmfStretchRle8, 64, 2},        {ObjectBomb::EmfStretchRle4, 64, 2},
      {ObjectBomb::WmfStretchRle8, 64, 2},        {ObjectBomb::WmfStretchRle4, 64, 2},
      {ObjectBomb::EmfPatternBrushes, 128, 2},    {ObjectBomb::WmfPatternBrushes, 128, 2},
      {ObjectBomb::EmfPatternBrushChurn, 128, 4}, {ObjectBomb::WmfPatternBrushChurn, 128, 4},
      {ObjectBomb::WmfPalettes, 0, 10},           {ObjectBomb::EmfPatternFills, 128, 20}};
  // The full set adds larger shapes of six of the kinds.
  if (!small) {
    shapes.push_back({ObjectBomb::EmfStretchRle8, 4096, 2});
    shapes.push_back({ObjectBomb::WmfStretchRle4, 4096, 2});
    shapes.push_back({ObjectBomb::EmfPatternBrushes, 4096, 16});
    shapes.push_back({ObjectBomb::WmfPatternBrushChurn, 4096, 16});
    shapes.push_back({ObjectBomb::WmfPalettes, 0, 40000});
    shapes.push_back({ObjectBomb::EmfPatternFills, 8, 5000});
  }
  Seeds seeds;
  for (const Shape& s : shapes) {
    // Kinds are split between the targets by name alone: a name beginning with wmf goes to the WMF
    // target, and any other name to the EMF target.
    if (ObjectBombName(s.kind).starts_with("wmf") != windows) continue;
    AddWithHalf(seeds, Numbered(ObjectBombName(s.kind), s.edge, s.count), ObjectBombFile(s.kind, 96, s.edge, s.count));
  }
  return seeds;
}

// Starts from the reported shapes in both modes; small only lowers their sizes.
Seeds GeometryBombSeeds(bool windows, bool small) {
  std::vector<GeometryBombShape> shapes = ReportedGeometryBombs();
  if (small) {
    // The reported shapes with few points: the same records, far geometry and pens.
    for (GeometryBombShape& s : shapes) {
      // std::min leaves values already under the cap alone: a count of 100 stays 100, and a count
      // of 5000 becomes 301.
      s.pixels = std::min<std::uint32_t>(s.pixels, 64);
      s.count = std::min<std::uint32_t>(s.count, 301);
      s.records = std::min<std::uint32_t>(s.records, 3);
    }
  }
  Seeds seeds;
  for (const GeometryBombShape& s : shapes) {
    if (IsWindowsMetafile(s.kind) != windows) continue;
    // The pen style joins the name, so shapes equal in kind, pixels and count but not in pen style
    // get files of their own.
    AddWithHalf(seeds, Numbered(GeometryBombName(s.kind), s.pixels, s.count) + "-pen-" + std::to_string(s.penStyle),
                GeometryBombFile(s));
  }
  return seeds;
}

// Works like GeometryBombSeeds: the reported shapes, capped under small at 64 pixels, 8 columns, 8
// rows and 12 rounds.
Seeds ClipStackBombSeeds(bool windows, bool small) {
  std::vector<ClipStackShape> shapes = ReportedClipStackBombs();
  if (small) {
    for (ClipStackShape& s : shapes) {
      s.pixels = std::min<std::uint32_t>(s.pixels, 64);
      s.columns = std::min<std::uint32_t>(s.columns, 8);
      s.rows = std::min<std::uint32_t>(s.rows, 8);
      s.rounds = std::min<std::uint32_t>(s.rounds, 12);
    }
  }
  Seeds seeds;
  for (const ClipStackShape& s : shapes) {
    if (IsWindowsMetafile(s.kind) != windows) continue;
    // Only pixels and rounds enter the name; columns and rows do not.
    AddWithHalf(seeds, Numbered(ClipStackBombName(s.kind), s.pixels, s.rounds), ClipStackBombFile(s));
  }
  return seeds;
}

// Both kinds are EMF, so the WMF target gets no seeds from here.
Seeds BlitBombSeeds(bool windows, bool small) {
  Seeds seeds;
  if (windows) return seeds;
  for (const BlitBomb kind : {BlitBomb::EmfSourceOutside, BlitBomb::EmfStretchRle8Sampled}) {
    AddWithHalf(seeds, Numbered(BlitBombName(kind), 64, 3), BlitBombFile(kind, 64, 16, 3));
    if (!small) AddWithHalf(seeds, Numbered(BlitBombName(kind), 1024, 40), BlitBombFile(kind, 1024, 512, 40));
  }
  return seeds;
}

// Collects all six metafile families for one target in this order; each family filters by windows
// itself.
Seeds MetafileSeeds(bool windows, bool small) {
  Seeds seeds;
  for (const auto& family :
       {PictureBombSeeds, ClipBombSeeds, ObjectBombSeeds, GeometryBombSeeds, ClipStackBombSeeds, BlitBombSeeds}) {
    // Each family returns a fresh vector, so its seeds are moved rather than copied.
    for (Seed& seed : family(windows, small)) seeds.push_back(std::move(seed));
  }
  return seeds;
}

// Image seeds for the PNG targets, also used by the picture-stream target; small shrinks the
// gradient, one-column and Adam7 images and drops the three bombs at the end.
Seeds PngSeeds(bool small) {
  Seeds seeds;
  const BombShape zeros[] = {{64, 64, 8, 6}, {64, 64, 16, 6, 1}, {64, 64, 16, 2, 1}, {200, 30, 1, 0}, {33, 17, 4, 3}};
  for (const BombShape& s : zeros) {
    // The name records width, depth, colour type and interlace, but not the height.
    AddWithHalf(seeds, "png-zeros-" + std::to_string(s.width) + "-" + std::to_string(s.depth) + "-" +
                           std::to_string(s.colourType) + "-" + std::to_string(s.interlace),
                PngZerosBomb(s));
  }
  AddWithHalf(seeds, "png-first-row-only", PngFirstRowOnly(60));
  AddWithHalf(seeds, "png-small-rgba", SmallRgbaPng());
  for (const CompressedChunk kind : {CompressedChunk::Ztxt, CompressedChunk::Itxt, CompressedChunk::Iccp}) {
    AddWithHalf(seeds, std::string("png-chunks-") + ChunkType(kind), PngWithCompressedChunks(kind, 3, 2000));
  }
  AddWithHalf(seeds, "png-chunks-after-image", PngWithCompressedChunks(CompressedChunk::Ztxt, 3, 2000, true));
  AddWithHalf(seeds, "png-gradient-16-bit", PngGradient16(small ? 24 : 96));
  AddWithHalf(seeds, "png-one-column", PngOneColumn(small ? 300 : 4000, false));
  AddWithHalf(seeds, "png-one-column-interlaced", PngOneColumn(small ? 300 : 4000, true));
  // One side for all six Adam7 seeds: for each depth 1, 2 and 4, a grey seed and a palette seed,
  // the palette one passing an extra 1.
  const std::uint32_t adam7Side = small ? 37 : 1024;
  for (const std::uint8_t depth : {1, 2, 4}) {
    AddWithHalf(seeds, "png-adam7-grey-" + std::to_string(depth), PngLowDepthAdam7(adam7Side, depth, 0));
    AddWithHalf(seeds, "png-adam7-palette-transparent-" + std::to_string(depth),
                PngLowDepthAdam7(adam7Side, depth, 3, 1));
  }
  if (!small) {
    AddWithHalf(seeds, "png-pixel-bomb", PngZerosBomb(kPixelBomb));
    AddWithHalf(seeds, "png-just-too-many", PngZerosBomb(kJustTooMany));
    AddWithHalf(seeds, "png-first-row-only-600", PngFirstRowOnly(600));
  }
  return seeds;
}

// The -small seeds are written in both modes; the full-size ones only without small.
Seeds JpegSeeds(bool small) {
  Seeds seeds;
  // Shorthand that adds a progressive-builder file and its half to seeds, which it captures by
  // reference.
  const auto progressive = [&](const std::string& name, const ProgressiveJpeg& p) {
    AddWithHalf(seeds, name, ProgressiveJpegFile(p));
  };
  progressive("jpeg-cmyk-4-scans-small", {64, 48, JpegColours::Cmyk, JpegCoding::Huffman, false, 4});
  progressive("jpeg-ycck-4-scans-small", {64, 48, JpegColours::Ycck, JpegCoding::Huffman, false, 4});
  progressive("jpeg-ycbcr-444-small", {64, 48, JpegColours::YCbCr, JpegCoding::Huffman, true, 9});
  progressive("jpeg-ycbcr-420-small", {64, 48, JpegColours::YCbCr, JpegCoding::Huffman, true, 6, 0x22});
  progressive("jpeg-grey-99-scans-small", {64, 48, JpegColours::Grey, JpegCoding::Huffman, true, 99});
  progressive("jpeg-arithmetic-grey-small", {64, 48, JpegColours::Grey, JpegCoding::Arithmetic, true, 98});
  progressive("jpeg-arithmetic-cmyk-small", {64, 48, JpegColours::Cmyk, JpegCoding::Arithmetic, true, 98});
  // The baseline and scan seeds below are also written in both modes.
  AddWithHalf(seeds, "jpeg-baseline-small", BaselineGreyJpeg(650, 10));
  AddWithHalf(seeds, "jpeg-scans-small", MetafileBomb(PictureBomb::JpegScans, 64, 20));
  if (!small) {
    using namespace jpeg_bombs;
    AddWithHalf(seeds, "jpeg-cmyk-4-scans", FourScans(JpegColours::Cmyk));
    AddWithHalf(seeds, "jpeg-ycck-4-scans", FourScans(JpegColours::Ycck));
    AddWithHalf(seeds, "jpeg-ycbcr-444-progressive", YCbCr444());
    AddWithHalf(seeds, "jpeg-grey-100-scans", GreyHundredScans());
    AddWithHalf(seeds, "jpeg-arithmetic-grey-99-scans", Arithmetic(JpegColours::Grey));
    AddWithHalf(seeds, "jpeg-scans-8192", PictureBombFile(PictureBomb::JpegScans, 2000));
  }
  return seeds;
}

// The RLE pages and the 32-bit file are written in both modes; the tall RLE8 file and the 2048
// page only without small.
Seeds BmpSeeds(bool small) {
  Seeds seeds;
  AddWithHalf(seeds, "bmp-rle4-page-small", RlePageBmp(300, 200, 4));
  AddWithHalf(seeds, "bmp-rle8-page-small", RlePageBmp(300, 200, 8));
  AddWithHalf(seeds, "bmp-rle8-skips-small", RleSkipsBmp(3, 6000));
  AddWithHalf(seeds, "bmp-32-top-down", BuildBmp(Bmp32(3, {0xFF102030, 0x80FFFFFF, 0, 0x00FF0000, 1, 2}, true)));
  if (!small) {
    AddWithHalf(seeds, "bmp-rle8-1x67108864", jpeg_bombs::TallRle8());
    AddWithHalf(seeds, "bmp-rle4-page-2048", RlePageBmp(2048, 2048, 4));
  }
  return seeds;
}

// The 32-bit entries share pixels; the indexed entries share indexes and palette.
Seeds IcoSeeds(bool small) {
  Seeds seeds;
  AddWithHalf(seeds, "ico-png-entry", IcoOfPng(SmallRgbaPng()));
  AddWithHalf(seeds, "ico-png-entry-with-text", IcoOfPng(PngWithCompressedChunks(CompressedChunk::Ztxt, 2, 2000)));
  const std::vector<std::uint32_t> pixels(16 * 16, 0x80FF8040);
  std::vector<bool> transparent(16 * 16, false);
  // Only pixel 5 is marked transparent, in the entries given this mask.
  transparent[5] = true;
  // Every index is 1, so each indexed pixel takes palette entry 1, 0xFF0000.
  const Bytes indexes(16 * 16, 1);
  const std::vector<std::uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  AddWithHalf(seeds, "ico-32-bit", BuildIco({{16, 16, 32, IconEntry32(16, 16, pixels, transparent)}}));
  for (const std::uint16_t bits : {1, 4, 8}) {
    AddWithHalf(seeds, "ico-" + std::to_string(bits) + "-bit",
                BuildIco({{16, 16, bits, IconEntryIndexed(16, 16, bits, palette, indexes, transparent)}}));
  }
  AddWithHalf(seeds, "cur-32-bit", BuildIco({{16, 16, 32, IconEntry32(16, 16, pixels)}}, 2));
  // Many directory entries that share one image.
  const std::size_t entries = small ? 200 : 10000;
  // The same entry spec is repeated entries times: 200 under small, 10000 otherwise.
  AddWithHalf(seeds, "ico-many-entries-" + std::to_string(entries),
              BuildIco(std::vector<IcoEntrySpec>(entries, {16, 16, 1, IconEntryIndexed(16, 16, 1, palette, indexes)})));
  return seeds;
}

Seeds GifSeeds(bool small) {
  Seeds seeds;
  const std::vector<std::uint32_t> colours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  // Fills width * height indexes that cycle through 0, 1, 2 and 3, one per entry of the four
  // colours: an 8 by 6 frame holds 48 indexes, twelve of each.
  const auto image = [](std::int32_t width, std::int32_t height) {
    Bytes indexes(static_cast<std::size_t>(width * height));
    for (std::size_t i = 0; i < indexes.size(); ++i) indexes[i] = static_cast<std::uint8_t>(i % 4);
    return indexes;
  };
  Bytes plain = GifHeader(8, 6, colours);
  AppendImage(plain, 0, 0, 8, 6, image(8, 6));
  // 0x3B, the GIF trailer, closes each stream after its last image.
  plain.push_back(0x3B);
  AddWithHalf(seeds, "gif-plain", plain);
  // Two frames, each behind its own graphic control block: the first passes true and 2, the second
  // false and 0.
  Bytes transparent = GifHeader(8, 6, colours);
  AppendGraphicControl(transparent, true, 2);
  AppendImage(transparent, 1, 1, 5, 4, image(5, 4), colours);
  AppendGraphicControl(transparent, false, 0);
  AppendImage(transparent, 0, 0, 8, 6, image(8, 6));
  transparent.push_back(0x3B);
  AddWithHalf(seeds, "gif-transparent-two-frames", transparent);
  const std::int32_t wide = small ? 250 : 4000;
  // The wide image has an empty colour table in its header, hands the colours to AppendImage
  // instead, and carries the GIF87a signature.
  Bytes large = GifHeader(wide, 16, {}, 1, "GIF87a");
  AppendImage(large, 0, 0, wide, 16, image(wide, 16), colours);
  large.push_back(0x3B);
  AddWithHalf(seeds, "gif-wide-" + std::to_string(wide), large);
  AddWithHalf(seeds, "gif-raster-interlaced", GifRaster(small ? 120 : 2000, 24, 4, true));
  AddWithHalf(seeds, "gif-raster-transparent", GifRaster(small ? 120 : 2000, 24, 3, false, 2));
  return seeds;
}

// The inflate target reads the expected size in units of 8 from its first
// two bytes and the 64 KB-window variant from the third.
Seeds InflateSeeds(bool) {
  // The bool is ignored, so small and full runs get the same inflate seeds; add writes each stream
  // twice, as variant 0 and as variant 1 (named -64k), each behind a three-byte prefix.
  Seeds seeds;
  const auto add = [&](const std::string& name, std::uint32_t expected, const Bytes& stream) {
    for (const std::uint8_t variant : {0, 1}) {
      // Rounds up to whole units of 8, stored low byte first: 40000 gives 5000 units, the bytes
      // 0x88 and 0x13; 64 * 129 = 8256 gives 1032.
      const std::uint32_t units = (expected + 7) / 8;
      Bytes bytes = {static_cast<std::uint8_t>(units), static_cast<std::uint8_t>(units >> 8), variant};
      bytes.insert(bytes.end(), stream.begin(), stream.end());
      AddWithHalf(seeds, name + (variant != 0 ? "-64k" : ""), std::move(bytes));
    }
  };
  add("inflate-zeros", 40000, ZlibZeros(40000));
  const Bytes rows = SmallRgbaRows(16);
  // The same rows stored at levels 0, 1 and 9 give three streams with one expected size.
  for (const int level : {0, 1, 9}) add("inflate-level-" + std::to_string(level), rows.size(), ZlibCompress(rows, level));
  // 64 rows of 129 bytes each: a first byte of y % 5, then 128 bytes of i * y cut to 8 bits.
  const Bytes gradient = DeflateRows(64, 129, [](std::uint64_t y, std::uint8_t* row) {
    row[0] = static_cast<std::uint8_t>(y % 5);
    for (std::size_t i = 1; i < 129; ++i) row[i] = static_cast<std::uint8_t>(i * y);
  });
  add("inflate-rows", 64 * 129, gradient);
  return seeds;
}

// The picture-stream target starts reading at its first byte modulo 4:
// one byte of 1 in front starts the file right after it. It plays a
// metafile at the metafile's own size, so a large page takes seconds a run
// under the sanitizers: its metafiles are the small ones only.
Seeds StreamSeeds(bool small) {
  // Every image family at the requested size, then the metafiles of both kinds, always at their
  // small size.
  Seeds seeds;
  for (const auto& family : {PngSeeds, JpegSeeds, BmpSeeds, IcoSeeds, GifSeeds}) {
    for (Seed& seed : family(small)) seeds.push_back(std::move(seed));
  }
  for (const bool windows : {false, true}) {
    for (Seed& seed : MetafileSeeds(windows, true)) seeds.push_back(std::move(seed));
  }
  // The prefix 1 is 1 modulo 4, so the target starts at the seed's first byte.
  for (Seed& seed : seeds) seed.bytes.insert(seed.bytes.begin(), 1);
  return seeds;
}

// The PNG target takes its route from the last byte: GDI+ with bit 0, zlib
// hidden with bit 1, chunk CRCs made right with bit 2.
Seeds PngRouteSeeds(bool small) {
  // Route 0 takes none of the three branches, while 1 and 2 take one each; the CRC bit (value 4)
  // gets no seeds.
  Seeds seeds;
  for (const Seed& seed : PngSeeds(small)) {
    for (const std::uint8_t route : {0, 1, 2}) {
      Bytes bytes = seed.bytes;
      bytes.push_back(route);
      seeds.push_back({seed.name + "-route-" + std::to_string(route), std::move(bytes)});
    }
  }
  return seeds;
}

// name is the target's folder name; seeds builds that folder's files for a given small flag.
struct Target {
  const char* name;
  std::function<Seeds(bool)> seeds;
};

// The GIF and BMP families each feed two targets, so their files are built and written twice.
const Target kTargets[] = {
    {"fuzz_emf_metafile", [](bool small) { return MetafileSeeds(false, small); }},
    {"fuzz_wmf_metafile", [](bool small) { return MetafileSeeds(true, small); }},
    {"fuzz_load_picture_stream", StreamSeeds},
    {"fuzz_png_parser", PngRouteSeeds},
    {"fuzz_png_inflate", InflateSeeds},
    {"fuzz_ico_parser", IcoSeeds},
    {"fuzz_gif_parser", GifSeeds},
    {"fuzz_gif_palette", GifSeeds},
    {"fuzz_bmp_parser", BmpSeeds},
    {"fuzz_bmp_picture", BmpSeeds},
};

// Truncates any earlier file; if the file cannot be opened, the stream stays failed, the write
// does nothing and false is returned.
bool WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

// Every argument other than --small is taken as the folder, and the last one wins; exits with 2
// without a folder, with 1 at the first file that cannot be written (files already written stay),
// and with 0 otherwise.
int main(int argc, char** argv) {
  bool small = false;
  std::filesystem::path folder;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--small") {
      small = true;
    } else {
      folder = argument;
    }
  }
  if (folder.empty()) {
    std::fprintf(stderr, "usage: write_fuzz_seeds [--small] FOLDER\n");
    return 2;
  }
  for (const Target& target : kTargets) {
    const std::filesystem::path dir = folder / target.name;
    // create_directories also makes missing parent folders and throws if it cannot create them.
    std::filesystem::create_directories(dir);
    // The seeds are built anew for each target.
    for (const Seed& seed : target.seeds(small)) {
      if (!WriteFile(dir / seed.name, seed.bytes)) {
        std::fprintf(stderr, "write_fuzz_seeds: cannot write %s\n", (dir / seed.name).c_str());
        return 1;
      }
    }
  }
  return 0;
}
