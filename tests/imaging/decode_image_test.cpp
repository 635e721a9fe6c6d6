// The decode_image tool: its output line, the straight RGBA file and its exit codes.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/bmp_builder.h"

namespace {

struct ToolRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

class DecodeImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name go into the directory, so parallel test binaries and
    // separate tests never share files.
    dir_ = std::filesystem::temp_directory_path() /
           ("wl_decode_image_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  // TearDown runs even after a failed ASSERT, so the directory is removed whatever the test's
  // outcome.
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  std::string WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    // The temporary ofstream is destroyed at the end of this statement, which flushes and closes
    // the file before the path is returned and handed to the tool.
    std::ofstream(Path(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                      static_cast<std::streamsize>(bytes.size()));
    return Path(name);
  }

  // A missing or unreadable file yields an empty string, because the failed stream gives equal
  // iterators. Tests that expect no output rely on this.
  static std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // shellPrefix runs first in the same shell, "ulimit -f 8; " for example.
  ToolRun Decode(const std::string& arguments, const std::string& shellPrefix = {}) const {
    // The command redirects both streams into out.txt and err.txt in dir_, so each call overwrites
    // the previous run's captured output; read a ToolRun's fields before calling Decode again.
    const std::string command = shellPrefix + std::string(DECODE_IMAGE_PATH) + " " + arguments + " >" +
                                Path("out.txt") + " 2>" + Path("err.txt");
    const int status = std::system(command.c_str());
    // A tool killed by a signal is not WIFEXITED and reports -1. This keeps a run killed for
    // passing the file-size limit from counting as the expected exit code 1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(Path("out.txt")), Slurp(Path("err.txt"))};
  }

  std::filesystem::path dir_;
};

TEST_F(DecodeImageTest, PrintsSizeTypeAndAlphaAndWritesStraightRgba) {
  // Top row: straight-alpha red-ish pixel, opaque blue; bottom row: transparent, opaque white.
  const auto bmp = wl::test::BuildBmp(wl::test::Bmp32(2, {0x80C86432, 0xFF0000FF, 0x00000000, 0xFFFFFFFF}, false));
  const std::string file = WriteFile("alpha.bmp", bmp);
  const ToolRun run = Decode(file + " --rgba " + Path("alpha.rgba"));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The line holds width, height, an image-type number and the alpha flag, as the test name says.
  EXPECT_EQ(run.out, "2 2 6 1\n");
  const std::string rgba = Slurp(Path("alpha.rgba"));
  // The expected bytes are straight RGBA with the top row first. The transparent pixel comes out
  // as all zeros.
  const std::vector<std::uint8_t> expected{199, 100, 50, 128, 0, 0, 255, 255, 0, 0, 0, 0, 255, 255, 255, 255};
  EXPECT_EQ(std::vector<std::uint8_t>(rgba.begin(), rgba.end()), expected);
}

TEST_F(DecodeImageTest, ImagesWithoutAlphaAreOpaque) {
  wl::test::BmpSpec spec;
  spec.width = 1;
  spec.height = 1;
  spec.bitCount = 24;
  spec.pixelData = {10, 20, 30, 0};
  const std::string file = WriteFile("plain.bmp", wl::test::BuildBmp(spec));
  const ToolRun run = Decode(file + " --stream --size 32 --rgba " + Path("plain.rgba"));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "1 1 1 0\n");
  // The 24-bit BMP stores blue, green, red, so the pixel bytes 10, 20, 30 come back reversed,
  // followed by an opaque alpha of 255.
  EXPECT_EQ(Slurp(Path("plain.rgba")), std::string("\x1E\x14\x0A\xFF", 4));
}

TEST_F(DecodeImageTest, NoImageGivesOneAndOneLineOnStderr) {
  // Eighty identical bytes match no known format and take the same "no image" path as a file that
  // does not exist.
  const std::string noise = WriteFile("noise.bin", std::vector<std::uint8_t>(80, 0x42));
  for (const std::string& file : {noise, Path("missing.bmp")}) {
    const ToolRun run = Decode(file);
    EXPECT_EQ(run.exitCode, 1) << file;
    EXPECT_TRUE(run.out.empty());
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

TEST_F(DecodeImageTest, BadArgumentsGiveTwo) {
  const std::string file = WriteFile("x.bmp", std::vector<std::uint8_t>(60, 0));
  // The cases cover no arguments, a missing option value, a non-numeric size, a negative size, an
  // unknown option and two input files.
  for (const std::string& arguments :
       std::vector<std::string>{std::string(), "--size", file + " --size", file + " --size abc", file + " --size -3", file + " --rgba",
        file + " --bogus", file + " " + file}) {
    EXPECT_EQ(Decode(arguments).exitCode, 2) << "'" << arguments << "'";
  }
}

// A 2 x 1 RGB PNG: (10, 20, 30) and (40, 50, 60).
const std::vector<std::uint8_t> kRgbPng{
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x7B, 0x40, 0xE8, 0xDD, 0x00, 0x00, 0x00,
    0x0F, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xE0, 0x12, 0x91, 0xD3, 0x30, 0xB2, 0x01, 0x00, 0x02, 0x37,
    0x00, 0xD3, 0x5B, 0x56, 0x51, 0xD8, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// PNG comes before BMP; --without picks the route. Only the pixel format that
// GDI+ reports (24-bit RGB, no alpha) tells the default route from the others.
TEST_F(DecodeImageTest, PngOnEveryRouteOfWithout) {
  const std::string file = WriteFile("rgb.png", kRgbPng);
  struct Route {
    std::string arguments;
    std::string line;
  };
  // Every route gives the same size and type. Only the alpha flag changes, and it is 1 exactly
  // when gdiplus is excluded.
  for (const Route& route : {Route{"", "2 1 10 0\n"}, Route{" --without gdiplus", "2 1 10 1\n"},
                             Route{" --without zlib", "2 1 10 0\n"}, Route{" --without gdiplus,zlib", "2 1 10 1\n"},
                             Route{" --stream --without gdiplus,zlib", "2 1 10 1\n"}}) {
    const ToolRun run = Decode(file + route.arguments + " --rgba " + Path("rgb.rgba"));
    ASSERT_EQ(run.exitCode, 0) << route.arguments << run.err;
    EXPECT_EQ(run.out, route.line) << route.arguments;
    // The straight pixel bytes must be identical on every route, whatever alpha flag the route
    // reports.
    EXPECT_EQ(Slurp(Path("rgb.rgba")), std::string("\x0A\x14\x1E\xFF\x28\x32\x3C\xFF", 8)) << route.arguments;
  }
  // A missing list, an unknown name, or an empty item before or after the comma are all argument
  // errors.
  for (const char* bad : {" --without", " --without jpeg", " --without gdiplus,", " --without ,zlib"}) {
    EXPECT_EQ(Decode(file + bad).exitCode, 2) << bad;
  }
}

// The loaded image written as BMP (an existing file replaced without a
// question) and as PNG, each decoding to the same straight pixels.
TEST_F(DecodeImageTest, SavesAsBmpAndPngAfterTheLoad) {
  const auto bmp = wl::test::BuildBmp(wl::test::Bmp32(2, {0x80C86432, 0xFF0000FF, 0x00000000, 0xFFFFFFFF}, false));
  const std::string file = WriteFile("alpha.bmp", bmp);
  const std::string bmpOut = WriteFile("out.bmp", {'o', 'l', 'd'});
  // The existing output is made owner-read-only before the run, and the tool must still replace it
  // without asking.
  std::filesystem::permissions(bmpOut, std::filesystem::perms::owner_read);
  const ToolRun run = Decode(file + " --rgba " + Path("in.rgba") + " --save-bmp " + bmpOut + " --save-png " +
                             Path("out.png"));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The 54 bytes are the BMP file and info headers, and the 16 bytes are 2 x 2 pixels of 4 bytes
  // each.
  EXPECT_EQ(Slurp(bmpOut).size(), 54u + 16u);
  const ToolRun fromBmp = Decode(bmpOut + " --rgba " + Path("bmp.rgba"));
  const ToolRun fromPng = Decode(Path("out.png") + " --without gdiplus --rgba " + Path("png.rgba"));
  EXPECT_EQ(fromBmp.out, "2 2 7 1\n") << "read back as premultiplied";
  EXPECT_EQ(fromPng.out, "2 2 10 1\n");
  // Both saved files must decode to the very bytes the original load wrote, so nothing is lost in
  // either round trip.
  EXPECT_EQ(Slurp(Path("bmp.rgba")), Slurp(Path("in.rgba")));
  EXPECT_EQ(Slurp(Path("png.rgba")), Slurp(Path("in.rgba")));
}

TEST_F(DecodeImageTest, FailedSaveGivesOne) {
  const std::string file = WriteFile("plain.png", kRgbPng);
  const ToolRun noGdiPlus = Decode(file + " --without gdiplus --save-png " + Path("out.png"));
  EXPECT_EQ(noGdiPlus.exitCode, 1);
  // A save that cannot run must not leave a partial or empty file behind.
  EXPECT_FALSE(std::filesystem::exists(Path("out.png")));
  // A directory that does not exist is a write failure (1). A --save option with no path is an
  // argument error (2).
  EXPECT_EQ(Decode(file + " --save-bmp " + Path("missing/out.bmp")).exitCode, 1);
  EXPECT_EQ(Decode(file + " --save-bmp").exitCode, 2);
  EXPECT_EQ(Decode(file + " --save-png").exitCode, 2);
}

// Under a file-size limit that the output passes, each write fails with 1
// (the tool is not killed), the old file stays and no temporary (dot) file is
// left beside it.
TEST_F(DecodeImageTest, WritesUnderAFileSizeLimitFailAndKeepTheOldFile) {
  std::vector<std::uint32_t> noise(128 * 128);
  std::uint32_t state = 12345;
  // The pseudo-random colours, all forced opaque, keep the PNG from compressing below the limit.
  // The raw RGBA output is 128 x 128 x 4 = 65536 bytes, far above eight blocks.
  for (std::uint32_t& pixel : noise) pixel = (state = state * 1103515245 + 12345) | 0xFF000000;
  const std::string file = WriteFile("noise.bmp", wl::test::BuildBmp(wl::test::Bmp32(128, noise, false)));
  for (const char* option : {"--rgba", "--save-bmp", "--save-png"}) {
    const std::string out = WriteFile("old.out", {'o', 'l', 'd'});
    // The ulimit applies within the shell that runs the tool, so the limit affects only the tool
    // and not the test process.
    const ToolRun run = Decode(file + " " + option + " " + out, "ulimit -f 8; ");
    EXPECT_EQ(run.exitCode, 1) << option << run.err;
    EXPECT_EQ(Slurp(out), "old") << option;
    // Any leftover file whose name starts with a dot counts as an abandoned temporary.
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      EXPECT_NE(entry.path().filename().string().front(), '.') << option << ": " << entry.path();
    }
  }
}

}  // namespace
