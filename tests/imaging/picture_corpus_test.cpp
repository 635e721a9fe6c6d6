// The picture test data (metafiles and GIFs, tests/data/picture, indexed by
// data/picture_corpus.tsv) through the BMP reader's picture fallback: files
// marked ok load as their image type at the size their headers give, and
// a metafile's unpainted background is transparent; fail files give nothing.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "imaging/c_bmp_parser.h"
#include "platform/file/file.h"

namespace wl::imaging {
namespace {

struct PictureEntry {
  std::string file;
  std::string expect;
  std::int32_t type = 0;
  std::int32_t width = -1;  // -1: the header gives no size
  std::int32_t height = -1;
};

void PrintTo(const PictureEntry& e, std::ostream* out) { *out << e.file << " (" << e.expect << ")"; }

std::vector<PictureEntry> ReadPictureIndex() {
  std::vector<PictureEntry> entries;
  std::ifstream in(WIRELARK_IMAGING_DATA_DIR "/picture_corpus.tsv");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    PictureEntry e;
    std::string type, width, height;
    std::getline(fields, e.file, '\t');
    std::getline(fields, e.expect, '\t');
    std::getline(fields, type, '\t');
    std::getline(fields, width, '\t');
    std::getline(fields, height, '\t');
    e.type = std::atoi(type.c_str());
    if (width != "-") e.width = std::atoi(width.c_str());
    if (height != "-") e.height = std::atoi(height.c_str());
    entries.push_back(e);
  }
  return entries;
}

std::string PictureName(const ::testing::TestParamInfo<PictureEntry>& info) {
  std::string name = info.param.file;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

// The share of pixels within 32 levels of a reference rendering, over the
// pixels the reference paints; -1 when the sizes differ.
double Closeness(const cBitmap32& image, const std::string& referencePath) {
  QImage reference(QString::fromStdString(referencePath));
  reference = reference.convertToFormat(QImage::Format_ARGB32);
  if (reference.width() != image.Width() || reference.height() != image.Height()) return -1;
  std::int64_t close = 0, counted = 0;
  for (int y = 0; y < image.Height(); ++y) {
    const auto* ref = reinterpret_cast<const std::uint32_t*>(reference.constScanLine(y));
    const std::uint8_t* ours = image.Pixels().data() + static_cast<std::size_t>(image.Height() - 1 - y) *
                                                           static_cast<std::size_t>(image.ScanWidth());
    for (int x = 0; x < image.Width(); ++x, ours += 4) {
      const std::uint32_t r = ref[x];
      if ((r >> 24) != 0xFF) continue;
      ++counted;
      // An unpainted pixel of a metafile is transparent, where the reference shows white.
      const std::uint32_t colour = image.Alpha() && ours[3] == 0 ? 0xFFFFFF
                                                : (std::uint32_t{ours[2]} << 16) | (std::uint32_t{ours[1]} << 8) | ours[0];
      bool near = true;
      for (int shift : {0, 8, 16}) near = near && std::abs(int((colour >> shift) & 0xFF) - int((r >> shift) & 0xFF)) <= 32;
      close += near;
    }
  }
  return counted == 0 ? 1.0 : static_cast<double>(close) / static_cast<double>(counted);
}

class PictureCorpusTest : public ::testing::TestWithParam<PictureEntry> {};

TEST_P(PictureCorpusTest, LoadsThroughThePictureFallback) {
  const PictureEntry& e = GetParam();
  const std::string path = std::string(WIRELARK_PICTURE_DATA_DIR) + "/" + e.file;
  const auto bytes = file::ReadAllBytes(path);
  ASSERT_TRUE(bytes) << e.file;
  cBitmap32 image;
  cBMPparser parser;
  parser.LoadStream(*bytes, image, 0, static_cast<std::int32_t>(bytes->size()));
  if (e.expect == "fail") {
    EXPECT_EQ(image.Handle(), nullptr) << e.file << " must give no image";
    return;
  }
  if (e.expect == "either") return;  // loading or not is fine; not crashing is the test
  ASSERT_NE(image.Handle(), nullptr) << e.file << " must load";
  EXPECT_EQ(image.ImageType(), e.type);
  // The HIMETRIC size of the header, rounded twice, may land one pixel off.
  if (e.width >= 0) { EXPECT_NEAR(image.Width(), e.width, 1) << e.file; }
  if (e.height >= 0) { EXPECT_NEAR(image.Height(), e.height, 1) << e.file; }
  if (e.type == ImageTypeMetafile || e.type == ImageTypeEnhMetafile) {
    bool anyTransparent = false;
    const auto pixels = image.Pixels();
    for (std::size_t i = 3; i < pixels.size(); i += 4) {
      ASSERT_TRUE(pixels[i] == 0 || pixels[i] == 255) << "painted or not, nothing in between";
      if (pixels[i] == 0) {
        anyTransparent = true;
        ASSERT_EQ(pixels[i - 1] | pixels[i - 2] | pixels[i - 3], 0) << "transparent pixels are black";
      }
    }
    EXPECT_EQ(image.Alpha(), anyTransparent);
  }
  const std::string reference = path + ".ref.png";
  if (file::FileExists(reference) && std::getenv("CORPUS_VERBOSE")) {
    QImage size(QString::fromStdString(reference));
    std::cout << e.file << " (" << image.Width() << " x " << image.Height() << ", reference " << size.width() << " x "
              << size.height() << "): " << Closeness(image, reference) * 100 << "% of the reference's pixels close\n";
  }
}

INSTANTIATE_TEST_SUITE_P(Files, PictureCorpusTest, ::testing::ValuesIn(ReadPictureIndex()), PictureName);

}  // namespace
}  // namespace wl::imaging
