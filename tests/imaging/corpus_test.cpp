// The public image suites (data/corpus, indexed by corpus.tsv) through the
// load front ends, by file name and from a byte array: files marked ok decode
// to their reference, opaque files to its colours without alpha, fail files
// give no image, either files decode or fail without harm.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "imaging/c_bitmap32.h"
#include "imaging/c_bmp_parser.h"
#include "platform/file/file.h"

namespace wl::imaging {
namespace {

const std::string kCorpus = WIRELARK_CORPUS_DIR;

struct Entry {
  std::string input;
  std::string expect;
  std::vector<std::string> references;
  int tolerance = 0;
  int iconSize = 0;  // the wanted icon size handed to the front ends
};

std::vector<Entry> ReadIndex() {
  std::vector<Entry> entries;
  std::ifstream in(kCorpus + "/corpus.tsv");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Entry e;
    std::string refs;
    std::getline(fields, e.input, '\t');
    std::getline(fields, e.expect, '\t');
    std::getline(fields, refs, '\t');
    std::string tolerance;
    std::getline(fields, tolerance, '\t');
    e.tolerance = std::atoi(tolerance.c_str());
    std::string iconSize;
    std::getline(fields, iconSize, '\t');
    e.iconSize = std::atoi(iconSize.c_str());
    std::istringstream list(refs);
    for (std::string r; std::getline(list, r, ',');) {
      if (r != "-") e.references.push_back(r);
    }
    entries.push_back(e);
  }
  return entries;
}

void PrintTo(const Entry& e, std::ostream* out) { *out << e.input << " (" << e.expect << ")"; }

std::string NameOf(const ::testing::TestParamInfo<Entry>& info) {
  std::string name = info.param.input;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

// Straight RGBA of the image, top row first.
struct Rgba {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

std::uint8_t Unpremultiply(std::uint8_t c, std::uint8_t a) {
  return a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255u, (unsigned{c} * 255 + a / 2u) / a));
}

Rgba FromImage(const cBitmap32& image) {
  Rgba out{image.Width(), image.Height(), {}};
  const auto pixels = image.Pixels();
  for (int y = image.Height() - 1; y >= 0; --y) {
    const std::uint8_t* p = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.ScanWidth());
    for (int x = 0; x < image.Width(); ++x, p += 4) {
      const std::uint8_t a = image.Alpha() ? p[3] : 255;
      if (image.Alpha()) {
        out.pixels.insert(out.pixels.end(), {Unpremultiply(p[2], a), Unpremultiply(p[1], a), Unpremultiply(p[0], a), a});
      } else {
        out.pixels.insert(out.pixels.end(), {p[2], p[1], p[0], a});
      }
    }
  }
  return out;
}

// A reference: a PNG file, or raw RGBA given as "FILE:WIDTHxHEIGHT".
Rgba FromReference(const std::string& reference) {
  const auto colon = reference.rfind(':');
  if (colon != std::string::npos) {
    Rgba out;
    std::sscanf(reference.c_str() + colon + 1, "%dx%d", &out.width, &out.height);
    const auto bytes = file::ReadAllBytes(kCorpus + "/" + reference.substr(0, colon));
    if (bytes) out.pixels = *bytes;
    return out;
  }
  QImage png(QString::fromStdString(kCorpus + "/" + reference));
  png = png.convertToFormat(QImage::Format_RGBA8888);
  Rgba out{png.width(), png.height(), {}};
  for (int y = 0; y < png.height(); ++y) {
    const auto* row = png.constScanLine(y);
    out.pixels.insert(out.pixels.end(), row, row + png.width() * 4);
  }
  return out;
}

// Whether any pixel of the reference is less than opaque.
bool HasTransparency(const Rgba& reference) {
  for (std::size_t i = 3; i < reference.pixels.size(); i += 4) {
    if (reference.pixels[i] != 255) return true;
  }
  return false;
}

// How far the image is from a reference: the largest colour difference over
// the pixels the reference shows (alpha above 0), and the largest alpha
// difference when alpha is compared (an image without alpha counts as
// opaque).
struct Distance {
  bool sameSize = false;
  int colour = 0;
  int alpha = 0;
};

Distance Compare(const Rgba& ours, const Rgba& reference, bool compareAlpha) {
  Distance d;
  d.sameSize = ours.width == reference.width && ours.height == reference.height &&
               reference.pixels.size() == static_cast<std::size_t>(reference.width) * reference.height * 4;
  if (!d.sameSize) return d;
  for (std::size_t i = 0; i < ours.pixels.size(); i += 4) {
    const std::uint8_t refAlpha = reference.pixels[i + 3];
    if (compareAlpha) d.alpha = std::max(d.alpha, std::abs(ours.pixels[i + 3] - refAlpha));
    if (refAlpha == 0 || (compareAlpha && ours.pixels[i + 3] == 0)) continue;
    // Low alpha loses colour precision in premultiplied form.
    const int slack = compareAlpha && refAlpha < 255 ? 255 / refAlpha : 0;
    for (std::size_t c = 0; c < 3; ++c) {
      d.colour = std::max(d.colour, std::abs(ours.pixels[i + c] - reference.pixels[i + c]) - slack);
    }
  }
  return d;
}

class CorpusTest : public ::testing::TestWithParam<Entry> {};

TEST_P(CorpusTest, DecodesAsExpected) {
  const Entry& e = GetParam();
  const std::string path = kCorpus + "/" + e.input;
  const auto bytes = file::ReadAllBytes(path);
  ASSERT_TRUE(bytes) << e.input;
  cBitmap32 image;
  image.LoadPicture_File(path, e.iconSize, e.iconSize, false);
  cBitmap32 fromBytes;
  fromBytes.LoadPicture_Stream(*bytes, e.iconSize, e.iconSize);
  const bool decoded = image.Handle() != nullptr;
  ASSERT_EQ(fromBytes.Handle() != nullptr, decoded) << e.input << ": file and byte array must agree";
  if (decoded) {
    EXPECT_EQ(fromBytes.ImageType(), image.ImageType());
    EXPECT_EQ(fromBytes.Alpha(), image.Alpha());
    EXPECT_TRUE(std::ranges::equal(fromBytes.Pixels(), image.Pixels())) << e.input;
  }
  if (e.expect == "fail") {
    EXPECT_FALSE(decoded) << e.input << " must give no image";
    return;
  }
  if (e.expect == "either") return;  // decoding or failing is fine; not crashing is the test
  ASSERT_TRUE(decoded) << e.input << " must decode";
  const bool opaque = e.expect == "opaque";
  if (opaque) {
    EXPECT_FALSE(image.Alpha()) << e.input << " keeps no alpha";
  }
  if (e.references.empty()) return;
  const int tolerance = e.tolerance;
  const Rgba ours = FromImage(image);
  const Rgba reference = FromReference(e.references.front());
  // Alpha is compared whenever either side has it, so an image that comes
  // out opaque where the reference is transparent fails.
  const Distance d = Compare(ours, reference, !opaque && (image.Alpha() || HasTransparency(reference)));
  EXPECT_TRUE(d.sameSize) << e.input;
  EXPECT_LE(d.colour, tolerance) << e.input;
  EXPECT_LE(d.alpha, tolerance) << e.input;
  if (std::getenv("CORPUS_VERBOSE")) std::cout << e.input << " colour " << d.colour << " alpha " << d.alpha << "\n";
}

// libjpeg-turbo's own decoding into blue, green, red and an unused byte, top
// row first; empty for what it cannot decode or does not give as colour.
std::vector<std::uint8_t> DecodeDirectly(const std::vector<std::uint8_t>& bytes) {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  errors.error_exit = [](j_common_ptr) { throw std::runtime_error("jpeg"); };
  errors.output_message = [](j_common_ptr) {};
  std::vector<std::uint8_t> out;
  jpeg_create_decompress(&info);
  try {
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) throw std::runtime_error("cmyk");
    info.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&info);
    out.resize(std::size_t{info.output_width} * info.output_height * 4);
    while (info.output_scanline < info.output_height) {
      JSAMPROW row = out.data() + std::size_t{info.output_scanline} * info.output_width * 4;
      jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
  } catch (const std::runtime_error&) {
    out.clear();
  }
  jpeg_destroy_decompress(&info);
  return out;
}

class JpegCorpusTest : public ::testing::TestWithParam<Entry> {};

std::vector<Entry> JpegEntries() {
  std::vector<Entry> entries = ReadIndex();
  std::erase_if(entries, [](const Entry& e) { return !e.input.ends_with(".jpg"); });
  return entries;
}

TEST_P(JpegCorpusTest, EqualsLibjpegTurbo) {
  const Entry& e = GetParam();
  const auto bytes = file::ReadAllBytes(kCorpus + "/" + e.input);
  ASSERT_TRUE(bytes);
  const std::vector<std::uint8_t> direct = DecodeDirectly(*bytes);
  cBitmap32 image;
  cBMPparser parser;
  parser.LoadStream(*bytes, image, 0, static_cast<std::int32_t>(bytes->size()));
  if (direct.empty() || image.Handle() == nullptr) return;
  ASSERT_EQ(direct.size(), image.Pixels().size());
  const auto scan = static_cast<std::size_t>(image.ScanWidth());
  std::size_t differing = 0;
  for (std::int32_t y = 0; y < image.Height(); ++y) {
    const std::uint8_t* ours = image.Pixels().data() + (static_cast<std::size_t>(image.Height() - 1 - y)) * scan;
    const std::uint8_t* theirs = direct.data() + static_cast<std::size_t>(y) * scan;
    for (std::size_t i = 0; i < scan; i += 4) differing += std::memcmp(ours + i, theirs + i, 3) != 0;
  }
  EXPECT_EQ(differing, 0u) << e.input;
  EXPECT_EQ(image.ImageType(), ImageTypeBitmap);
  EXPECT_FALSE(image.Alpha());
}

INSTANTIATE_TEST_SUITE_P(Files, CorpusTest, ::testing::ValuesIn(ReadIndex()), NameOf);
INSTANTIATE_TEST_SUITE_P(Files, JpegCorpusTest, ::testing::ValuesIn(JpegEntries()), NameOf);

}  // namespace
}  // namespace wl::imaging

namespace wl::imaging {
namespace {

// The CMYK sample shows the same picture as the RGB one: converted, its
// colours must come close (the two were compressed separately).
TEST(CorpusCmykTest, CmykConvertsToTheColoursOfTheRgbSample) {
  const auto load = [](const std::string& name, cBitmap32& image) {
    const auto bytes = file::ReadAllBytes(kCorpus + "/jpeg/pillow/" + name);
    ASSERT_TRUE(bytes);
    cBMPparser parser;
    ASSERT_TRUE(parser.LoadStream(*bytes, image, 0, static_cast<std::int32_t>(bytes->size())));
  };
  cBitmap32 cmyk, rgb;
  load("pil_sample_cmyk.jpg", cmyk);
  load("pil_sample_rgb.jpg", rgb);
  ASSERT_EQ(cmyk.Width(), rgb.Width());
  ASSERT_EQ(cmyk.Height(), rgb.Height());
  double total = 0;
  const auto a = cmyk.Pixels();
  const auto b = rgb.Pixels();
  for (std::size_t i = 0; i < a.size(); i += 4) {
    for (std::size_t c = 0; c < 3; ++c) total += std::abs(a[i + c] - b[i + c]);
  }
  EXPECT_LT(total / (static_cast<double>(a.size()) / 4 * 3), 8.0) << "mean difference per channel";
}

}  // namespace
}  // namespace wl::imaging
