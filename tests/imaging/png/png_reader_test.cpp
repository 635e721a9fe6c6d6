// The PNG reader's chunk walk, header rules, CRC policy, front ends and the
// pixel pipeline, on PNGs built in memory. The own decoder's cases run with
// the GDI+ module hidden.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "imaging/image_types.h"
#include "platform/memory/memory_stream.h"
#include "png_test_support.h"
#include "support/png_bombs.h"
#include "support/png_builder.h"

namespace wl::imaging {
namespace {

using Bytes = std::vector<std::uint8_t>;
using pngtest::kOwnDecoder;
using pngtest::kOwnInflate;
using pngtest::LoadBytes;
using test::PngBuilder;

// Palette chunk data takes three bytes per entry: red, green and blue. A list whose length is not
// a multiple of three therefore gives a malformed palette, as in PaletteOfWrongLength.
Bytes Plte(std::initializer_list<std::uint8_t> rgb) { return Bytes(rgb); }

// A 1 x 1 grey image of depth 8 whose one sample is v.
PngBuilder GreyPixel(std::uint8_t v) {
  // The builder comes back without an end chunk, so each caller chooses. Most append Iend, while
  // NoEndAfterData leaves it out.
  PngBuilder b;
  b.Ihdr(1, 1, 8, 0);
  // Filter byte 0 (None), then the one sample.
  const Bytes rows{0, v};
  b.Idat(rows);
  return b;
}

TEST(PngReaderTest, GreyPixelOnEveryOwnRoute) {
  const Bytes png = GreyPixel(0xC8).Iend().Bytes();
  for (const auto& route : {kOwnDecoder, kOwnInflate}) {
    const auto got = LoadBytes(png, route);
    ASSERT_TRUE(got.result);
    ASSERT_TRUE(got.hasImage);
    // A grey sample is copied into red, green and blue with alpha 0xFF, so 0xC8 gives 0xFFC8C8C8.
    // With no transparency chunk the alpha flag stays clear.
    EXPECT_EQ(got.words, std::vector<std::uint32_t>{0xFFC8C8C8});
    EXPECT_EQ(got.imageType, ImageTypePng);
    EXPECT_FALSE(got.alpha);
  }
}

// One walk case holds the libraries to hide, whether the load reports success (the signature
// matched) and whether an image comes out. Success without an image is the outcome of a file that
// starts as a PNG but cannot be decoded.
struct WalkCase {
  const char* name;
  std::function<Bytes()> png;
  std::vector<std::string> without;
  bool result;
  bool image;
};

class PngWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(PngWalk, ResultAndImage) {
  const WalkCase& c = GetParam();
  const auto got = LoadBytes(c.png(), c.without);
  EXPECT_EQ(got.result, c.result);
  EXPECT_EQ(got.hasImage, c.image);
}

// A 4 x 4 grey header with no data chunk: the file is a PNG, yet no image can come out of it.
Bytes HeaderOnly() { return PngBuilder().Ihdr(4, 4, 8, 0).Iend().Bytes(); }

// With kOwnDecoder, zlib stays loaded and its crc32 is used, so bad header, data and palette CRCs
// cost the image while a bad tRNS CRC does not. With kOwnInflate no CRC is checked.
// ImageOf2To31Bytes asks for 2^28 x 2 pixels at four bytes each, 2^31 bytes, and is refused. In
// DamagedImageData, the 0xFF after the zlib header opens a deflate block of the reserved type 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, PngWalk,
    ::testing::Values(
        WalkCase{"HeaderAndEndOnly", HeaderOnly, kOwnDecoder, true, false},
        WalkCase{"NoSignature", [] { Bytes b = HeaderOnly(); b[1] = 'p'; return b; }, kOwnDecoder, false, false},
        WalkCase{"ShorterThanSignature", [] { return Bytes{0x89, 0x50, 0x4E}; }, kOwnDecoder, false, false},
        WalkCase{"NoEndAfterData", [] { return GreyPixel(1).Bytes(); }, kOwnDecoder, true, false},
        WalkCase{"BadHeaderCrcWithZlib",
                 [] { return PngBuilder().Ihdr(1, 1, 8, 0, 0, true).Idat(Bytes{0, 1}).Iend().Bytes(); },
                 kOwnDecoder, true, false},
        WalkCase{"BadCrcsWithoutZlib",
                 [] { return PngBuilder().Ihdr(1, 1, 8, 0, 0, true).Idat(Bytes{0, 1}, true).Iend().Bytes(); },
                 kOwnInflate, true, true},
        WalkCase{"BadDataCrcWithZlib",
                 [] { return PngBuilder().Ihdr(1, 1, 8, 0).Idat(Bytes{0, 1}, true).Iend().Bytes(); }, kOwnDecoder,
                 true, false},
        WalkCase{"ZeroDataCrcIsNotChecked",
                 [] { return PngBuilder().Ihdr(1, 1, 8, 0).Idat(Bytes{0, 1}, false, true).Iend().Bytes(); },
                 kOwnDecoder, true, true},
        WalkCase{"BadPaletteCrcFailsTheWalk",
                 [] {
                   // The palette's bad CRC matters here because the image is of colour type 3.
                   // Compare GreyPaletteWithBadCrcIsIgnored below, where a grey image's palette is
                   // never checked.
                   return PngBuilder().Ihdr(1, 1, 8, 3).Chunk("PLTE", Plte({1, 2, 3}), true).Idat(Bytes{0, 0})
                       .Iend().Bytes();
                 },
                 kOwnDecoder, true, false},
        WalkCase{"BadTransparencyCrcIsIgnored",
                 [] {
                   // One transparency byte, 0, for index 0. Its bad CRC is not checked, and the
                   // image comes out.
                   return PngBuilder().Ihdr(1, 1, 8, 3).Chunk("PLTE", Plte({1, 2, 3})).Chunk("tRNS", Bytes{0}, true)
                       .Idat(Bytes{0, 0}).Iend().Bytes();
                 },
                 kOwnDecoder, true, true},
        WalkCase{"PaletteOfWrongLength",
                 [] { return PngBuilder().Ihdr(1, 1, 8, 3).Chunk("PLTE", Plte({1, 2})).Idat(Bytes{0, 0}).Iend().Bytes(); },
                 kOwnDecoder, true, false},
        WalkCase{"IndexBeyondPalette",
                 [] { return PngBuilder().Ihdr(1, 1, 8, 3).Chunk("PLTE", Plte({1, 2, 3})).Idat(Bytes{0, 1}).Iend().Bytes(); },
                 kOwnDecoder, true, false},
        WalkCase{"ZeroWidth", [] { return PngBuilder().Ihdr(0, 1, 8, 0).Idat(Bytes{0}).Iend().Bytes(); }, kOwnDecoder,
                 true, false},
        WalkCase{"ColourType1", [] { return PngBuilder().Ihdr(1, 1, 8, 1).Idat(Bytes{0, 0}).Iend().Bytes(); },
                 kOwnDecoder, true, false},
        WalkCase{"Depth3", [] { return PngBuilder().Ihdr(1, 1, 3, 0).Idat(Bytes{0, 0}).Iend().Bytes(); },
                 kOwnDecoder, true, false},
        WalkCase{"InterlaceMethod2", [] { return PngBuilder().Ihdr(1, 1, 8, 0, 2).Idat(Bytes{0, 0}).Iend().Bytes(); },
                 kOwnDecoder, true, false},
        WalkCase{"ImageOf2To31Bytes",
                 [] { return PngBuilder().Ihdr(1U << 28, 2, 1, 0).Idat(Bytes{0, 0}).Iend().Bytes(); }, kOwnDecoder,
                 true, false},
        WalkCase{"ForbiddenPairRgbDepth4",
                 [] { return PngBuilder().Ihdr(2, 2, 4, 2).Idat(Bytes(2 * 4, 0)).Iend().Bytes(); }, kOwnDecoder,
                 true, false},
        WalkCase{"ForbiddenPairPaletteDepth16",
                 [] {
                   // Palette images allow depths 1, 2, 4 and 8 only, so depth 16 is refused even
                   // with a valid palette.
                   return PngBuilder().Ihdr(1, 1, 16, 3).Chunk("PLTE", Plte({1, 2, 3})).Idat(Bytes(3, 0)).Iend()
                       .Bytes();
                 },
                 kOwnDecoder, true, false},
        WalkCase{"ChunkLengthPastTheEnd",
                 [] {
                   // Offset 33 is where the IDAT length begins: the signature's 8 bytes plus the
                   // 25 of the IHDR chunk (length, type, 13 fields, CRC). 0x7F in the length's
                   // second byte makes it about 8 MB, far past the file's end.
                   Bytes b = GreyPixel(1).Iend().Bytes();
                   b[33 + 2] = 0x7F;  // the IDAT length's second byte
                   return b;
                 },
                 kOwnInflate, true, false},
        WalkCase{"ChunkLengthAbove2To31",
                 [] {
                   // A top byte of 0x80 makes the length at least 2^31, beyond any signed 32-bit
                   // count.
                   Bytes b = GreyPixel(1).Iend().Bytes();
                   b[33] = 0x80;
                   return b;
                 },
                 kOwnInflate, true, false},
        WalkCase{"ShortHeaderChunkAtTheEnd",
                 [] { return PngBuilder().Chunk("IHDR", Bytes{0, 0, 0, 1}).Bytes(); }, kOwnInflate, true, false},
        WalkCase{"NoImageData", [] { return PngBuilder().Ihdr(1, 1, 8, 0).Iend().Bytes(); }, kOwnDecoder, true, false},
        WalkCase{"DamagedImageData",
                 [] { return PngBuilder().Ihdr(1, 1, 8, 0).Chunk("IDAT", Bytes{0x78, 0x9C, 0xFF, 0xFF}).Iend().Bytes(); },
                 kOwnInflate, true, false}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

TEST(PngReaderTest, DataChunksConcatenateWhereverTheyStandBeforeTheEnd) {
  const Bytes rows{0, 10, 0, 20, 0, 30};
  const Bytes z = test::ZlibCompress(rows);
  PngBuilder b;
  // The zlib stream is cut after its third byte, and this first part stands before any header. It
  // is still joined to the parts that follow before IEND, and the three rows 10, 20 and 30 come
  // out.
  b.Chunk("IDAT", Bytes(z.begin(), z.begin() + 3));
  b.Ihdr(1, 3, 8, 0);
  // An empty data chunk adds nothing to the stream, and the text chunk after it is not part of the
  // data either.
  b.Chunk("IDAT", Bytes{});
  b.Chunk("tEXt", Bytes{'a', 0, 'b'});
  b.Chunk("IDAT", Bytes(z.begin() + 3, z.end()));
  b.Iend();
  b.Ihdr(5, 5, 8, 2);  // after the end: never read
  const auto got = LoadBytes(b.Bytes(), kOwnDecoder);
  ASSERT_TRUE(got.hasImage);
  EXPECT_EQ(got.words, (std::vector<std::uint32_t>{0xFF0A0A0A, 0xFF141414, 0xFF1E1E1E}));
}

TEST(PngReaderTest, LaterHeaderAndPaletteReplaceEarlierOnesAndEarlyPaletteIsIgnored) {
  PngBuilder b;
  b.Chunk("PLTE", Plte({9, 9, 9, 9, 9, 9}));  // before any header: grey, ignored
  b.Ihdr(7, 7, 8, 0);
  // This second header replaces the 7 x 7 grey one, so the image is 1 x 1 with a palette.
  b.Ihdr(1, 1, 8, 3);
  b.Chunk("PLTE", Plte({1, 1, 1, 2, 2, 2}));
  // The last palette wins: index 1 picks (40, 50, 60), which is 0xFF28323C.
  b.Chunk("PLTE", Plte({1, 2, 3, 40, 50, 60}));
  b.Idat(Bytes{0, 1}).Iend();
  const auto got = LoadBytes(b.Bytes(), kOwnDecoder);
  ASSERT_TRUE(got.hasImage);
  EXPECT_EQ(got.width, 1);
  EXPECT_EQ(got.words, std::vector<std::uint32_t>{0xFF28323C});
}

// The expected words list the pixels top row first and left to right, as premultiplied 0xAARRGGBB.
// alpha is the image's alpha flag.
struct PixelCase {
  const char* name;
  std::function<Bytes()> png;
  std::vector<std::uint32_t> words;
  bool alpha;
};

class PngPixels : public ::testing::TestWithParam<PixelCase> {};

// Each case runs on both own routes, and the png lambda is called anew for each.
TEST_P(PngPixels, PremultipliedBgra) {
  const PixelCase& c = GetParam();
  for (const auto& route : {kOwnDecoder, kOwnInflate}) {
    const auto got = LoadBytes(c.png(), route);
    ASSERT_TRUE(got.hasImage);
    EXPECT_EQ(got.words, c.words);
    EXPECT_EQ(got.alpha, c.alpha);
  }
}

// Writes the header, then the extra chunks in the given order, then one data chunk of the raw
// rows, then IEND. Each row starts with its filter byte.
Bytes Image(std::uint32_t w, std::uint32_t h, std::uint8_t depth, std::uint8_t type, const Bytes& rows,
            std::vector<std::pair<std::string, Bytes>> chunks = {}, std::uint8_t interlace = 0) {
  PngBuilder b;
  b.Ihdr(w, h, depth, type, interlace);
  for (const auto& [name, data] : chunks) b.Chunk(name, data);
  return b.Idat(rows).Iend().Bytes();
}

// In RgbaHalfAlpha, red 255 at alpha 128 gives 255*128/255 = 128, and green 128 gives 128*128/255,
// which is 64, so the word is 0x80804000. In GreyAlpha, 200 at alpha 128 gives 100, that is 0x64.
// In GreyDepth2Ramp, 0x1B splits into 0, 1, 2 and 3, each scaled by 85. In Paeth, the first pixel
// of row 2 has only the sample above, 15, nonzero, so 251 + 15 wraps to 10. In
// AverageSumDoesNotWrap, left 200 and above 100 give 150, where an 8-bit sum would give 22.
INSTANTIATE_TEST_SUITE_P(
    Cases, PngPixels,
    ::testing::Values(
        PixelCase{"RgbaHalfAlpha", [] { return Image(1, 1, 8, 6, {0, 255, 128, 0, 128}); }, {0x80804000}, true},
        PixelCase{"RgbaZeroAlpha", [] { return Image(1, 1, 8, 6, {0, 255, 128, 7, 0}); }, {0}, true},
        PixelCase{"Rgba16UsesHighBytes", [] { return Image(1, 1, 16, 6, {0, 200, 1, 100, 2, 50, 3, 255, 9}); },
                  {0xFFC86432}, true},
        PixelCase{"GreyAlpha", [] { return Image(2, 1, 8, 4, {0, 200, 128, 50, 255}); }, {0x80646464, 0xFF323232},
                  true},
        PixelCase{"PaletteTransparency",
                  [] {
                    // Index 0 has alpha 0 and so gives a zero word. Index 1 has alpha 128, so
                    // (200, 100, 50) becomes (100, 50, 25), 0x80643219. Index 2 lies past the two
                    // tRNS bytes and stays opaque.
                    return Image(3, 1, 8, 3, {0, 0, 1, 2},
                                 {{"PLTE", Plte({9, 9, 9, 200, 100, 50, 7, 8, 9})}, {"tRNS", Bytes{0, 128}}});
                  },
                  {0, 0x80643219, 0xFF070809}, true},
        PixelCase{"PaletteShortTransparencyIsOpaqueAbove",
                  [] {
                    // Entries 0 to 2 are black with alphas 10, 20 and 30. Entry 3, red, has no
                    // tRNS byte and so is opaque.
                    return Image(4, 1, 8, 3, {0, 0, 1, 2, 3},
                                 {{"PLTE", Plte({0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0})}, {"tRNS", Bytes{10, 20, 30}}});
                  },
                  {0x0A000000, 0x14000000, 0x1E000000, 0xFFFF0000}, true},
        PixelCase{"PaletteDepth1WithoutPalette", [] { return Image(2, 1, 1, 3, {0, 0x40}); },
                  {0xFF000000, 0xFFFFFFFF}, false},
        PixelCase{"GreyDepth1Key1", [] { return Image(2, 1, 1, 0, {0, 0x40}, {{"tRNS", Bytes{0, 1}}}); },
                  {0xFF000000, 0}, true},
        PixelCase{"GreyDepth2Ramp", [] { return Image(4, 1, 2, 0, {0, 0x1B}); },
                  {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF}, false},
        PixelCase{"GreyShortTransparencyStillSetsAlpha", [] { return Image(1, 1, 8, 0, {0, 5}, {{"tRNS", Bytes{5}}}); },
                  {0xFF050505}, true},
        PixelCase{"GreyDepth16KeyComparesBothBytes",
                  [] { return Image(3, 1, 16, 0, {0, 1, 2, 2, 2, 1, 3}, {{"tRNS", Bytes{1, 2}}}); },
                  {0, 0xFF020202, 0xFF010101}, true},
        PixelCase{"RgbKey",
                  [] {
                    // The key is three 16-bit samples, (16, 32, 48). The first pixel matches and
                    // becomes 0; the second differs only in blue (49) and stays.
                    return Image(2, 1, 8, 2, {0, 16, 32, 48, 16, 32, 49}, {{"tRNS", Bytes{0, 16, 0, 32, 0, 48}}});
                  },
                  {0, 0xFF102031}, true},
        // The transparent colour is the whole 16-bit value: a pixel whose high
        // bytes equal the key's low bytes stays, as does one that differs only
        // in a low byte.
        PixelCase{"Rgb16KeyComparesWholeSamples",
                  [] {
                    // Pixel 1 is 0x0102, 0x0304, 0x0506 and equals the key. Pixel 2's samples
                    // 0x0200, 0x0400, 0x0600 show their high bytes 2, 4 and 6. Pixel 3 has blue
                    // 0x0507 against the key's 0x0506.
                    return Image(3, 1, 16, 2,
                                 {0, 1, 2, 3, 4, 5, 6, 2, 0, 4, 0, 6, 0, 1, 2, 3, 4, 5, 7},
                                 {{"tRNS", Bytes{1, 2, 3, 4, 5, 6}}});
                  },
                  {0, 0xFF020406, 0xFF010305}, true},
        // The CRC policy, with crc32 there on the first route: a grey image's
        // palette is ignored before any check (and never used), the end chunk
        // and every chunk the walk skips, ancillary or critical, are never
        // checked; IDAt is not IDAT.
        PixelCase{"GreyPaletteWithBadCrcIsIgnored",
                  [] {
                    // The grey image's palette carries a bad CRC, yet the load still succeeds and
                    // the two samples read as grey 0 and 1.
                    return PngBuilder().Ihdr(2, 1, 8, 0).Chunk("PLTE", Plte({10, 20, 30, 40, 50, 60}), true)
                        .Idat(Bytes{0, 0, 1}).Iend().Bytes();
                  },
                  {0xFF000000, 0xFF010101}, false},
        PixelCase{"EndWithBadCrc", [] { return PngBuilder().Ihdr(1, 1, 8, 0).Idat(Bytes{0, 5}).Chunk("IEND", {}, true).Bytes(); },
                  {0xFF050505}, false},
        PixelCase{"AncillaryChunkWithBadCrc",
                  [] {
                    // A tEXt chunk holding key 'a', a zero separator and text 'b', under a bad CRC
                    // that is not checked.
                    return PngBuilder().Ihdr(1, 1, 8, 0).Chunk("tEXt", Bytes{'a', 0, 'b'}, true).Idat(Bytes{0, 5})
                        .Iend().Bytes();
                  },
                  {0xFF050505}, false},
        PixelCase{"UnknownCriticalChunkWithBadCrc",
                  [] {
                    // ABCD starts with an uppercase letter, so it counts as critical. The walk
                    // still skips it unchecked.
                    return PngBuilder().Ihdr(1, 1, 8, 0).Chunk("ABCD", Bytes{1, 2, 3}, true).Idat(Bytes{0, 5})
                        .Iend().Bytes();
                  },
                  {0xFF050505}, false},
        PixelCase{"UnknownCriticalChunkIsSkipped",
                  [] {
                    // Three 0xFF bytes would break the zlib data if they were joined to the
                    // stream. The image decodes, so this chunk is not taken as data.
                    return PngBuilder().Ihdr(1, 1, 8, 0).Chunk("IDAt", Bytes{0xFF, 0xFF, 0xFF}).Idat(Bytes{0, 5})
                        .Iend().Bytes();
                  },
                  {0xFF050505}, false},
        // Before any header the image counts as grey of depth 0: the bytes are
        // kept (so the image has alpha) but give no key.
        PixelCase{"TransparencyBeforeTheHeaderGivesNoKey",
                  [] {
                    // Had these two bytes given the grey key 0, the first pixel, sample 0, would
                    // come out as 0 rather than 0xFF000000.
                    return PngBuilder().Chunk("tRNS", Bytes{0, 0}).Ihdr(2, 1, 8, 0).Idat(Bytes{0, 0, 5}).Iend()
                        .Bytes();
                  },
                  {0xFF000000, 0xFF050505}, true},
        // An empty stored block before the data, while the output holds no
        // memory yet (the check value is wrong, so zlib leaves it to Inflate).
        PixelCase{"EmptyStoredBlockFirst",
                  [] {
                    test::BitWriter w;
                    // An empty stored block that is not the last one.
                    w.StoredBlock(false, {});
                    // The final stored block holds the whole row: filter 0, then sample 9.
                    w.StoredBlock(true, Bytes{0, 9});
                    // The stream goes into a single IDAT chunk written through Chunk rather than
                    // Idat.
                    return PngBuilder().Ihdr(1, 1, 8, 0).Chunk("IDAT", w.ZlibStream()).Iend().Bytes();
                  },
                  {0xFF090909}, false},
        PixelCase{"LastRowLandsFirstInMemory", [] { return Image(1, 2, 8, 0, {0, 1, 0, 2}); },
                  {0xFF010101, 0xFF020202}, false},
        PixelCase{"UnknownFilterLeavesRowAsStored", [] { return Image(1, 2, 8, 0, {0, 1, 5, 2}); },
                  {0xFF010101, 0xFF020202}, false},
        // Left 10, above 20, upper left 15: the predictor is 15.
        PixelCase{"Paeth", [] { return Image(2, 2, 8, 0, {0, 15, 20, 4, 251, 1}); },
                  {0xFF0F0F0F, 0xFF141414, 0xFF0A0A0A, 0xFF101010}, false},
        PixelCase{"AverageSumDoesNotWrap", [] { return Image(2, 2, 8, 0, {0, 0, 100, 3, 200, 0}); },
                  {0xFF000000, 0xFF646464, 0xFFC8C8C8, 0xFF969696}, false},
        PixelCase{"FiltersOnTheFirstRow", [] { return Image(2, 1, 8, 0, {4, 10, 5}); }, {0xFF0A0A0A, 0xFF0F0F0F},
                  false},
        PixelCase{"SubUpAndRowZeroFilters", [] { return Image(2, 2, 8, 0, {1, 10, 5, 2, 1, 1}); },
                  {0xFF0A0A0A, 0xFF0F0F0F, 0xFF0B0B0B, 0xFF101010}, false},
        PixelCase{"PaddingBitsAreNeverRead", [] { return Image(10, 1, 1, 0, {0, 0xAA, 0xBF}); },
                  {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000,
                   0xFFFFFFFF, 0xFF000000},
                  false},
        PixelCase{"InterlacedOnePixel", [] { return Image(1, 1, 8, 0, {0, 0xC8}, {}, 1); }, {0xFFC8C8C8}, false},
        // Passes 1, 4, 5, 6, 7 of a 3 x 3 image; each sample names its pixel.
        PixelCase{"InterlacedThreeByThree",
                  [] {
                    // In the Adam7 passes of a 3 x 3 image, pass 1 holds (0,0), pass 4 holds
                    // (2,0), pass 5 holds (0,2) and (2,2), pass 6 holds one pixel on rows 0 and 2,
                    // and pass 7 holds all of row 1. Passes 2 and 3 are empty. Each sample's high
                    // nibble is x and its low nibble is y.
                    return Image(3, 3, 8, 0, {0, 0x00, 0, 0x20, 0, 0x02, 0x22, 0, 0x10, 0, 0x12, 0, 0x01, 0x11, 0x21}, {},
                                 1);
                  },
                  {0xFF000000, 0xFF101010, 0xFF202020, 0xFF010101, 0xFF111111, 0xFF212121, 0xFF020202, 0xFF121212,
                   0xFF222222},
                  false}),
    [](const ::testing::TestParamInfo<PixelCase>& info) { return std::string(info.param.name); });

// Filter type 5 costs the whole interlaced image, though the file still counts as a PNG. In
// UnknownFilterLeavesRowAsStored, a plain image keeps such a row as stored instead.
TEST(PngReaderTest, UnknownFilterInAnInterlacedImageGivesNoImage) {
  const auto got = LoadBytes(Image(1, 1, 8, 0, {5, 0xC8}, {}, 1), kOwnDecoder);
  EXPECT_TRUE(got.result);
  EXPECT_FALSE(got.hasImage);
}

// Images whose data run to megabytes: the memory of rows already converted
// goes back on the way, and every row still finds the one above it (each
// row is filtered Up, so a row read from released memory would come out
// wrong). Plain and interlaced, on both own routes.
// Large enough for the data to lie in pages of their own, which the rows
// converted hand back as the image fills.
TEST(PngReaderTest, LargeImagesDecodeEveryRowFromTheOneAbove) {
  // A 2400 x 2400 RGB image of depth 8 has rows of 7200 bytes. With filter bytes that is 2400 *
  // 7201 = 17,282,400 bytes of data.
  constexpr std::uint32_t kSide = 2400;
  // The samples depend on both coordinates, so a row rebuilt from anything but the row above comes
  // out different.
  const auto colour = [](std::uint32_t x, std::uint32_t y) {
    return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(x * 7 + y), static_cast<std::uint8_t>(y * 13 ^ x),
                                       static_cast<std::uint8_t>((x * y) >> 3)};
  };
  std::vector<std::uint32_t> expected;
  for (std::uint32_t y = 0; y < kSide; ++y) {
    for (std::uint32_t x = 0; x < kSide; ++x) {
      const auto [r, g, b] = colour(x, y);
      // The expected words run top row first and are opaque, so premultiplying leaves them
      // unchanged.
      expected.push_back(0xFF000000U | r << 16 | g << 8 | b);
    }
  }
  // One interlace pass: its first column and row, then the steps between its columns and its rows.
  struct Pass {
    std::uint32_t x0, y0, dx, dy;
  };
  const std::vector<Pass> plain{{0, 0, 1, 1}};
  // The seven Adam7 passes in order. The plain layout is the single pass (0, 0, 1, 1).
  const std::vector<Pass> adam7{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  for (const bool interlaced : {false, true}) {
    Bytes data;
    for (const Pass& p : interlaced ? adam7 : plain) {
      // A pass row holds ceil((kSide - x0) / dx) pixels of three bytes; for pass 1 that is 300
      // pixels, 900 bytes. The first row of each pass is filtered against zeros, since PNG gives
      // every pass an empty row above its first.
      Bytes above((kSide - p.x0 + p.dx - 1) / p.dx * 3, 0);
      for (std::uint32_t y = p.y0; y < kSide; y += p.dy) {
        data.push_back(2);  // Up
        std::size_t i = 0;
        for (std::uint32_t x = p.x0; x < kSide; x += p.dx) {
          for (const std::uint8_t sample : colour(x, y)) {
            // Up stores each sample minus the one above, modulo 256. above then takes the new
            // sample for the next row of the same pass.
            data.push_back(static_cast<std::uint8_t>(sample - above[i]));
            above[i++] = sample;
          }
        }
      }
    }
    // All passes lie back to back in one data chunk.
    const Bytes png = PngBuilder().Ihdr(kSide, kSide, 8, 2, interlaced ? 1 : 0).Idat(data).Iend().Bytes();
    for (const auto& route : {kOwnDecoder, kOwnInflate}) {
      const auto got = LoadBytes(png, route);
      // The numbers in the message give the interlace flag and how many libraries were hidden.
      ASSERT_TRUE(got.hasImage) << interlaced << route.size();
      EXPECT_TRUE(got.words == expected) << "interlaced " << interlaced << ", libraries hidden " << route.size();
    }
  }
}

// Pixels of eight bytes take their own Paeth path: every predictor choice
// in rows of varied samples, against libpng's reading through the GDI+
// module.
TEST(PngReaderTest, SixteenBitRgbaPaethRowsMatchLibpng) {
  // A width of 67 at eight bytes per pixel gives rows of 536 bytes.
  constexpr std::uint32_t kWidth = 67;
  constexpr std::uint32_t kHeight = 9;
  constexpr std::size_t kRow = std::size_t{kWidth} * 8;
  Bytes image(kRow * kHeight);
  std::uint32_t state = 12345;
  for (std::size_t i = 0; i < image.size(); ++i) {
    // A linear congruential step. With the fixed seed, the image is the same on every run. Byte 6
    // of each pixel, the alpha sample's high byte, always has its top four bits set, and each row
    // adds 40 to its values.
    state = state * 1103515245U + 12345U;
    // Runs of near values and jumps between them, so that a, b and c each win.
    image[i] = static_cast<std::uint8_t>((i % 8 == 6 ? 0xF0 : 0) | ((state >> 16) % 7 + (i / kRow) * 40 + (state >> 29) * 60));
  }
  // Each filtered row is one filter byte followed by the 536 bytes.
  Bytes data(kHeight * (kRow + 1));
  for (std::uint32_t y = 0; y < kHeight; ++y) {
    // The first row is filtered with no row above (nullptr). The bytes per pixel, 8, set how far
    // back the left neighbour lies.
    test::PaethFilterRow(image.data() + y * kRow, y == 0 ? nullptr : image.data() + (y - 1) * kRow, kRow, 8,
                         data.data() + y * (kRow + 1));
  }
  const Bytes png = PngBuilder().Ihdr(kWidth, kHeight, 16, 6).Idat(data).Iend().Bytes();
  // With only zlib hidden, the GDI+ module decodes the reference.
  const auto reference = LoadBytes(png, {"zlib.dll"});
  ASSERT_TRUE(reference.hasImage);
  for (const auto& route : {kOwnDecoder, kOwnInflate}) {
    const auto got = LoadBytes(png, route);
    ASSERT_TRUE(got.hasImage);
    EXPECT_TRUE(got.words == reference.words) << "libraries hidden " << route.size();
  }
}

TEST(PngReaderTest, RangeInsideALargerArray) {
  const Bytes png = GreyPixel(0x33).Iend().Bytes();
  // The PNG sits at index 100, with 100 bytes of 0xEE before it and 50 after.
  Bytes array(100 + png.size() + 50, 0xEE);
  std::copy(png.begin(), png.end(), array.begin() + 100);
  dynlib::ScopedHiddenLibraries hidden(kOwnDecoder);
  cBitmap32 image;
  cPNGparser parser;
  // Index 100 with the PNG's own length reads just the embedded file.
  EXPECT_TRUE(parser.LoadStream(array, image, 100, static_cast<std::int32_t>(png.size())));
  ASSERT_NE(image.Handle(), nullptr);
  EXPECT_EQ(pngtest::Capture(true, image).words, std::vector<std::uint32_t>{0xFF333333});
  // A fresh parser. A range of array.size() bytes from index 100 runs 100 bytes past the array's
  // end, and the load fails.
  cPNGparser outside;
  EXPECT_FALSE(outside.LoadStream(array, image, 100, static_cast<std::int32_t>(array.size())));
}

class PngFileTest : public ::testing::Test {
 protected:
  // Each Write in a test overwrites the same per-process path. TearDown deletes it once, after the
  // test.
  std::string Write(const Bytes& bytes) {
    path_ = (std::filesystem::temp_directory_path() / ("wl_png_test_" + std::to_string(::getpid()) + ".png")).string();
    std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
    return path_;
  }
  void TearDown() override {
    if (!path_.empty()) std::filesystem::remove(path_);
  }
  std::string path_;
};

TEST_F(PngFileTest, FileDecodesLikeTheBytes) {
  // Four RGBA pixels, among them alphas 128 and 0.
  const Bytes png = Image(2, 2, 8, 6, {0, 1, 2, 3, 255, 4, 5, 6, 128, 0, 7, 8, 9, 0, 10, 11, 12, 255});
  // The empty list hides nothing, so the default route is compared too.
  for (const auto& route : {std::vector<std::string>{}, kOwnDecoder, kOwnInflate}) {
    const auto fromFile = pngtest::LoadPath(Write(png), route);
    const auto fromBytes = LoadBytes(png, route);
    EXPECT_TRUE(fromFile.result);
    EXPECT_EQ(fromFile.words, fromBytes.words);
    EXPECT_EQ(fromFile.alpha, fromBytes.alpha);
  }
}

// A header chunk of 12 bytes: its fields are the 13 bytes after the type,
// the last one (the interlace method) the first byte of its CRC, here a CRC
// of 0, which is never checked. A file is read as the bytes are.
TEST_F(PngFileTest, ShortHeaderReadsOnIntoItsCrcByNameAsFromBytes) {
  // The 12 field bytes: width 2 and height 1 as big-endian words, then depth 8, colour type 0,
  // compression 0 and filter 0.
  Bytes fields;
  test::PutBig32(fields, 2);
  test::PutBig32(fields, 1);
  fields.insert(fields.end(), {8, 0, 0, 0});
  // The last argument writes a CRC of 0, whose first byte is then read as the interlace method 0.
  const Bytes png = PngBuilder().Chunk("IHDR", fields, false, true).Idat(Bytes{0, 7, 9}).Iend().Bytes();
  for (const auto& route : {std::vector<std::string>{}, kOwnDecoder, kOwnInflate}) {
    const auto fromFile = pngtest::LoadPath(Write(png), route);
    const auto fromBytes = LoadBytes(png, route);
    EXPECT_TRUE(fromFile.hasImage);
    // Samples 7 and 9 give two opaque grey pixels.
    EXPECT_EQ(fromFile.words, (std::vector<std::uint32_t>{0xFF070707, 0xFF090909}));
    EXPECT_EQ(fromBytes.words, fromFile.words);
  }
}

TEST_F(PngFileTest, SmallFileSkipsTheSignatureTestAndGivesFalse) {
  // Fifty zero bytes, read as too small a file.
  Bytes small(50, 0);
  EXPECT_FALSE(pngtest::LoadPath(Write(small), kOwnDecoder).result);
  // A path that cannot be opened, and an empty path, also give false.
  EXPECT_FALSE(pngtest::LoadPath("/nonexistent/x.png", kOwnDecoder).result);
  EXPECT_FALSE(pngtest::LoadPath("", kOwnDecoder).result);
}

TEST_F(PngFileTest, LongFileWithoutSignatureIsNotAPng) {
  Bytes notPng = GreyPixel(1).Iend().Bytes();
  // Zeroing the first signature byte makes the file no PNG, though every chunk after it is intact.
  notPng[0] = 0;
  EXPECT_FALSE(pngtest::LoadPath(Write(notPng), kOwnDecoder).result);
}

TEST(PngGdiPlusRouteTest, AlphaFlagFollowsThePixelFormat) {
  const Bytes rgba = Image(1, 1, 8, 6, {0, 255, 128, 0, 128});
  const Bytes rgb = Image(1, 1, 8, 2, {0, 1, 2, 3});
  // Nothing hidden, so GDI+ decodes.
  const auto a = LoadBytes(rgba, {});
  ASSERT_TRUE(a.hasImage);
  EXPECT_TRUE(a.alpha);
  // The same premultiplied word as the own decoder gives in RgbaHalfAlpha.
  EXPECT_EQ(a.words, std::vector<std::uint32_t>{0x80804000});
  const auto b = LoadBytes(rgb, {});
  ASSERT_TRUE(b.hasImage);
  EXPECT_FALSE(b.alpha) << "GDI+ reports 24-bit RGB; the own decoder would set the flag";
  // The own decoder sets the flag for an RGB image with no transparency chunk.
  EXPECT_TRUE(LoadBytes(rgb, kOwnDecoder).alpha);
}

// What GDI+ refuses falls to the own decoder, which checks no CRC without
// zlib. A 1 x 1 RGB image tells the routes apart: GDI+ reports 24-bit RGB
// (no alpha flag), the own decoder sets the flag.
TEST(PngGdiPlusRouteTest, DamagedFilesFallBackToTheOwnDecoder) {
  // byGdiPlus means GDI+ is expected to accept the file. Otherwise the own decoder gives the
  // image.
  struct Case {
    const char* name;
    bool badText;  // an ancillary chunk with a bad CRC before the data
    bool badData;
    bool badEnd;
    bool hasEnd;
    bool byGdiPlus;
  };
  for (const Case& c : {Case{"intact", false, false, false, true, true},
                        Case{"bad ancillary CRC", true, false, false, true, true},
                        Case{"bad data CRC", false, true, false, true, false},
                        Case{"bad end CRC", false, false, true, true, false},
                        Case{"no end chunk", false, false, false, false, false}}) {
    PngBuilder b;
    b.Ihdr(1, 1, 8, 2);
    if (c.badText) b.Chunk("tEXt", Bytes{'a', 0, 'b'}, true);
    b.Idat(Bytes{0, 7, 8, 9}, c.badData);
    if (c.hasEnd) b.Chunk("IEND", {}, c.badEnd);
    // Only zlib is hidden: GDI+ is there, and the own decoder, without crc32, does not stop at the
    // bad data or end CRCs.
    const auto got = LoadBytes(b.Bytes(), {"zlib.dll"});
    if (!c.hasEnd) {
      EXPECT_FALSE(got.hasImage) << c.name << ": neither route reads a file without its end";
      continue;
    }
    ASSERT_TRUE(got.hasImage) << c.name;
    EXPECT_EQ(got.words, std::vector<std::uint32_t>{0xFF070809}) << c.name;
    // The alpha flag tells which decoder gave the pixels: clear for GDI+, set for the own decoder.
    EXPECT_EQ(got.alpha, !c.byGdiPlus) << c.name;
  }
}

TEST(PngParserHelpersTest, DllHasExport) {
  // The export is found in zlib.dll. The next line shows the module name matches without regard to
  // case, while a missing export or a missing module gives false.
  EXPECT_TRUE(cPNGparser::DllHasExport("zlib.dll", "crc32"));
  EXPECT_TRUE(cPNGparser::DllHasExport("ZLIB.DLL", "uncompress"));
  EXPECT_FALSE(cPNGparser::DllHasExport("zlib.dll", "no_such_export"));
  EXPECT_TRUE(cPNGparser::DllHasExport("gdiplus.dll", "GdiplusStartup"));
  EXPECT_FALSE(cPNGparser::DllHasExport("nosuch.dll", "crc32"));
  // Once zlib is hidden, even an export it has reports false.
  dynlib::ScopedHiddenLibraries hidden({"zlib.dll"});
  EXPECT_FALSE(cPNGparser::DllHasExport("zlib.dll", "crc32"));
}

TEST(PngParserHelpersTest, StreamFromBytesCopiesFromTheFirstIndex) {
  const Bytes bytes{1, 2, 3, 4, 5};
  auto stream = cPNGparser::StreamFromBytes(bytes, 2);
  ASSERT_NE(stream, nullptr);
  const auto rest = stream->Remaining();
  EXPECT_EQ(Bytes(rest.begin(), rest.end()), (Bytes{3, 4, 5}));
  // An empty array at index 0 still gives a stream, of size 0.
  auto empty = cPNGparser::StreamFromBytes({}, 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->Size(), 0U);
  // Index 5 of a five-byte array gives null, as does a negative index.
  EXPECT_EQ(cPNGparser::StreamFromBytes(bytes, 5), nullptr);
  EXPECT_EQ(cPNGparser::StreamFromBytes(bytes, -1), nullptr);
}

}  // namespace
}  // namespace wl::imaging
