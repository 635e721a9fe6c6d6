// The PNG test suites in tests/imaging/data/png (cases.tsv lists every file,
// what the suite expects and its reference) on the three routes: default
// (GDI+ module), zlib without GDI+, own inflate without either.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "imaging/image_types.h"
#include "png_test_support.h"

namespace wl::imaging {
namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string kDataDir = WL_PNG_DATA_DIR;

struct CorpusFile {
  std::string file;
  std::string expect;     // ok, fail or either
  std::string reference;  // .rgba (raw straight RGBA, top row first), .ref.png or -
  std::string outcome;    // on the zlib route: image, empty (true, no image) or notpng
};

std::vector<CorpusFile> ReadCases() {
  std::vector<CorpusFile> cases;
  std::ifstream in(kDataDir + "/cases.tsv");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    CorpusFile c;
    std::getline(fields, c.file, '\t');
    std::getline(fields, c.expect, '\t');
    std::getline(fields, c.reference, '\t');
    std::getline(fields, c.outcome, '\t');
    cases.push_back(c);
  }
  return cases;
}

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::uint32_t Big32(const Bytes& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// Width and height of every IHDR chunk of the file, in file order.
std::vector<std::pair<std::int32_t, std::int32_t>> HeaderSizes(const Bytes& png) {
  std::vector<std::pair<std::int32_t, std::int32_t>> sizes;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = Big32(png, at);
    if (length > png.size() - at - 12) break;
    if (std::equal(png.begin() + static_cast<std::ptrdiff_t>(at) + 4, png.begin() + static_cast<std::ptrdiff_t>(at) + 8,
                   "IHDR") &&
        length >= 8) {
      sizes.emplace_back(static_cast<std::int32_t>(Big32(png, at + 8)), static_cast<std::int32_t>(Big32(png, at + 12)));
    }
    at += 12 + std::size_t{length};
  }
  return sizes;
}

// The reference as premultiplied words, the way the image stores it; a PNG
// reference gives its size too.
std::vector<std::uint32_t> PremultipliedReference(const CorpusFile& c, std::int32_t& width, std::int32_t& height) {
  Bytes rgba;
  if (c.reference.ends_with(".rgba")) {
    rgba = ReadFile(kDataDir + "/" + c.reference);
  } else {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    const Bytes file = ReadFile(kDataDir + "/" + c.reference);
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return {};
    image.format = PNG_FORMAT_RGBA;
    rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return {};
    width = static_cast<std::int32_t>(image.width);
    height = static_cast<std::int32_t>(image.height);
  }
  std::vector<std::uint32_t> words;
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
    const std::uint32_t a = rgba[i + 3];
    if (a == 0) {
      words.push_back(0);
      continue;
    }
    auto scale = [a](std::uint32_t c) { return a == 255 ? c : c * a / 255; };
    words.push_back((a << 24) | (scale(rgba[i]) << 16) | (scale(rgba[i + 1]) << 8) | scale(rgba[i + 2]));
  }
  return words;
}

// zlib's whole output for a stream.
bool ZlibInflateAll(const Bytes& in, Bytes& out) {
  z_stream s{};
  if (inflateInit(&s) != Z_OK) return false;
  s.next_in = const_cast<std::uint8_t*>(in.data());
  s.avail_in = static_cast<uInt>(in.size());
  int status = Z_OK;
  while (status == Z_OK) {
    out.resize(out.size() + 65536);
    s.next_out = out.data() + s.total_out;
    s.avail_out = 65536;
    status = inflate(&s, Z_NO_FLUSH);
  }
  out.resize(s.total_out);
  inflateEnd(&s);
  return status == Z_STREAM_END;
}

const std::vector<std::pair<const char*, std::vector<std::string>>> kRoutes{
    {"default", {}}, {"zlib", pngtest::kOwnDecoder}, {"own-inflate", pngtest::kOwnInflate}};

TEST(PngCorpusTest, OkFilesEqualTheirReferencesOnEveryRoute) {
  int compared = 0;
  for (const CorpusFile& c : ReadCases()) {
    if (c.expect != "ok") continue;
    const Bytes png = ReadFile(kDataDir + "/" + c.file);
    std::vector<pngtest::Loaded> results;
    for (const auto& [route, without] : kRoutes) {
      SCOPED_TRACE(c.file + " on the " + route + " route");
      results.push_back(pngtest::LoadBytes(png, without));
      const auto& got = results.back();
      ASSERT_TRUE(got.result);
      ASSERT_TRUE(got.hasImage);
      // The size the file's header gives, and the reference's own size.
      const auto headers = HeaderSizes(png);
      ASSERT_EQ(headers.size(), 1U);
      EXPECT_EQ(got.width, headers[0].first);
      EXPECT_EQ(got.height, headers[0].second);
      if (c.reference == "-") continue;
      std::int32_t w = headers[0].first;
      std::int32_t h = headers[0].second;
      const auto reference = PremultipliedReference(c, w, h);
      EXPECT_EQ(w, headers[0].first);
      EXPECT_EQ(h, headers[0].second);
      ASSERT_EQ(reference.size(), static_cast<std::size_t>(headers[0].first) * headers[0].second);
      ASSERT_EQ(got.words.size(), reference.size());
      std::size_t differing = 0;
      for (std::size_t i = 0; i < reference.size(); ++i) differing += reference[i] != got.words[i];
      EXPECT_EQ(differing, 0U);
      // Transparency the reference has must be told by the image's alpha flag.
      const bool transparent = std::ranges::any_of(reference, [](std::uint32_t word) { return (word >> 24) != 255; });
      if (transparent) {
        EXPECT_TRUE(got.alpha);
      }
      ++compared;
    }
    // Files without a reference: the own decoder agrees with the module's libpng.
    EXPECT_EQ(results[1].words, results[0].words) << c.file;
    EXPECT_EQ(results[2].words, results[0].words) << c.file;
  }
  EXPECT_GT(compared, 300);
}

TEST(PngCorpusTest, DamagedFilesGiveTheDecodersOutcomeOnTheZlibRoute) {
  for (const CorpusFile& c : ReadCases()) {
    if (c.outcome.empty()) continue;
    SCOPED_TRACE(c.file);
    const auto got = pngtest::LoadBytes(ReadFile(kDataDir + "/" + c.file), pngtest::kOwnDecoder);
    EXPECT_EQ(got.result, c.outcome != "notpng");
    EXPECT_EQ(got.hasImage, c.outcome == "image");
  }
}

// Whatever comes out of a damaged file is a PNG image of a size one of its
// headers gives.
TEST(PngCorpusTest, EveryFileLoadsOrFailsQuietlyOnEveryRoute) {
  for (const CorpusFile& c : ReadCases()) {
    const Bytes png = ReadFile(kDataDir + "/" + c.file);
    const auto headers = HeaderSizes(png);
    for (const auto& [route, without] : kRoutes) {
      const auto got = pngtest::LoadBytes(png, without);
      if (!got.hasImage) continue;
      SCOPED_TRACE(c.file + " on the " + route + " route");
      EXPECT_EQ(got.imageType, ImageTypePng);
      EXPECT_NE(std::ranges::find(headers, std::pair{got.width, got.height}), headers.end())
          << got.width << " x " << got.height;
    }
  }
}

// The image data of every file the suites call good: our inflate gives
// zlib's bytes.
TEST(PngCorpusTest, InflateMatchesZlibOnTheImageData) {
  int streams = 0;
  for (const CorpusFile& c : ReadCases()) {
    if (c.expect != "ok") continue;
    const Bytes png = ReadFile(kDataDir + "/" + c.file);
    Bytes data;
    for (std::size_t at = 8; at + 12 <= png.size();) {
      const std::uint32_t length = Big32(png, at);
      if (at + 12 + length > png.size()) break;
      if (std::equal(png.begin() + static_cast<std::ptrdiff_t>(at) + 4, png.begin() + static_cast<std::ptrdiff_t>(at) + 8, "IDAT")) {
        data.insert(data.end(), png.begin() + static_cast<std::ptrdiff_t>(at) + 8,
                    png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
      }
      at += 12 + length;
    }
    Bytes expected;
    ASSERT_TRUE(ZlibInflateAll(data, expected)) << c.file;
    const std::size_t size = expected.size();
    Bytes out(size);
    cPNGparser parser;
    EXPECT_TRUE(parser.Inflate(out, data, static_cast<std::int32_t>(size), false)) << c.file;
    EXPECT_TRUE(out == expected) << c.file;
    ++streams;
  }
  EXPECT_GT(streams, 100);
}

}  // namespace
}  // namespace wl::imaging
