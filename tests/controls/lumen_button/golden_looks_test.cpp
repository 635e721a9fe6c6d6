// Every look of the nine themes, as the control draws it through its
// notifications, against the looks written out step by step.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "button_render.h"
#include "expected_looks.h"
#include "image.h"

namespace wl::controls::testing {
namespace {

struct Size {
  std::int32_t width;
  std::int32_t height;
};
void PrintTo(const Size& size, std::ostream* out) { *out << size.width << "x" << size.height; }

// The main window's buttons, then sizes where the rounding of SW/2, SW/4,
// SH/2 and SH/3 changes, and surfaces so small that some steps have empty
// rectangles or lines that end before they start.
constexpr Size kSizes[] = {{585, 25}, {25, 25}, {201, 25}, {89, 25}, {113, 25}, {632, 15}, {100, 30},
                           {98, 31},  {203, 25}, {89, 26}, {24, 24}, {7, 8},   {4, 4},   {30, 4},
                           {4, 30},   {2, 1}};

struct LookCase {
  const char* name;
  bool enabled, hover, focus, pressed, dotted, disableAfterFlags;
};

constexpr LookCase kLookCases[] = {
    {"disabled", false, false, false, false, true, false},
    {"base", true, false, false, false, true, false},
    {"hover", true, true, false, false, true, false},
    {"focus", true, false, true, false, true, false},
    {"pressed", true, false, false, true, true, false},
    {"hover+focus", true, true, true, false, true, false},
    {"hover+pressed", true, true, false, true, true, false},
    {"focus+pressed", true, false, true, true, true, false},
    {"hover+focus+pressed", true, true, true, true, true, false},
    {"focus, no dots", true, false, true, false, false, false},
    {"focus+pressed, no dots", true, false, true, true, false, false},
    {"hover, no dots", true, true, false, false, false, false},
    {"all flags, then disabled", true, true, true, true, true, true},
};

std::filesystem::path GoldenDir() { return std::filesystem::path(GOLDEN_OUTPUT_DIR); }

std::string FileStem(std::int32_t theme, Size size, const std::string& look) {
  std::string stem = "theme" + std::to_string(theme) + "-" + std::to_string(size.width) + "x" +
                     std::to_string(size.height) + "-" + look;
  for (char& c : stem) {
    if (c == ' ' || c == ',' || c == '+') c = '_';
  }
  return stem;
}

// Writes both pictures next to the test binary when they differ, or always
// when WIRELARK_WRITE_GOLDEN is set, for a look at them.
void KeepForInspection(const std::string& stem, const Image& actual, const Image& expected, bool differ) {
  if (!differ && std::getenv("WIRELARK_WRITE_GOLDEN") == nullptr) return;
  std::filesystem::create_directories(GoldenDir());
  WriteBmp32(GoldenDir() / (stem + "-expected.bmp"), expected);
  WriteBmp32(GoldenDir() / (stem + "-actual.bmp"), actual);
}

class GoldenLooks : public ::testing::TestWithParam<std::tuple<std::int32_t, Size>> {};

TEST_P(GoldenLooks, EveryLookMatchesItsSteps) {
  const auto [theme, size] = GetParam();
  for (const LookCase& look : kLookCases) {
    ButtonSpec spec;
    spec.theme = theme;
    spec.width = size.width;
    spec.height = size.height;
    spec.enabled = look.enabled;
    spec.hover = look.hover;
    spec.focus = look.focus;
    spec.pressed = look.pressed;
    spec.dotted = look.dotted;
    spec.disableAfterFlags = look.disableAfterFlags;
    const Image actual = RenderButton(spec);

    const Image expected = ExpectedButton({.theme = theme,
                                           .width = size.width,
                                           .height = size.height,
                                           .enabled = look.enabled,
                                           .hover = look.hover,
                                           .focus = look.focus,
                                           .pressed = look.pressed,
                                           .dotted = look.dotted,
                                           .disableAfterFlags = look.disableAfterFlags})
                               ->Snapshot();
    const std::string difference = FirstDifference(actual, expected);
    EXPECT_EQ(difference, "") << look.name;
    KeepForInspection(FileStem(theme, size, look.name), actual, expected, !difference.empty());
  }
}

std::string ParamName(const ::testing::TestParamInfo<GoldenLooks::ParamType>& info) {
  const auto [theme, size] = info.param;
  return "Theme" + std::to_string(theme) + "_" + std::to_string(size.width) + "x" + std::to_string(size.height);
}

INSTANTIATE_TEST_SUITE_P(AllThemes, GoldenLooks,
                         ::testing::Combine(::testing::Range(1, 10), ::testing::ValuesIn(kSizes)), ParamName);

// The looks really differ: a comparison that passed with every look drawn
// alike would prove nothing.
TEST(GoldenLooksSanity, TheLooksOfEachThemeDiffer) {
  for (std::int32_t theme = 1; theme <= 9; ++theme) {
    std::vector<Image> looks;
    for (const ExpectedButtonSpec& spec :
         {ExpectedButtonSpec{.theme = theme, .enabled = false}, ExpectedButtonSpec{.theme = theme},
          ExpectedButtonSpec{.theme = theme, .hover = true}, ExpectedButtonSpec{.theme = theme, .focus = true},
          ExpectedButtonSpec{.theme = theme, .pressed = true}}) {
      looks.push_back(ExpectedButton(spec)->Snapshot());
    }
    for (std::size_t a = 0; a < looks.size(); ++a) {
      for (std::size_t b = a + 1; b < looks.size(); ++b) EXPECT_NE(looks[a], looks[b]) << theme << ": " << a << b;
    }
  }
}

// The exit button's look at a few fixed pixels: the four white corner pixels
// of the band area, the white rims and the border.
TEST(GoldenLooksSanity, SkyExitButtonPixels) {
  ButtonSpec spec;
  spec.theme = 3;
  spec.width = 25;
  spec.height = 25;
  const Image image = RenderButton(spec);
  constexpr gdi::Colour kWhite = gdi::MakeColour(0xFF, 0xFF, 0xFF);
  for (const auto& [x, y] : {std::pair{3, 20}, {3, 3}, {20, 20}, {20, 3}, {12, 1}, {12, 2}}) {
    EXPECT_EQ(image.ColourAt(x, y), kWhite) << x << "," << y;
  }
  EXPECT_EQ(image.ColourAt(12, 0), gdi::MakeColour(0xA1, 0xBD, 0xCF));
  EXPECT_EQ(image.ColourAt(10, 3), gdi::MakeColour(0xF6, 0xF9, 0xFB));  // upper band's top row
  EXPECT_EQ(image.ColourAt(10, 12), gdi::MakeColour(0x92, 0xC1, 0xD9));  // lower band starts at row 12
}

// The tool writes what the control draws, as a BMP file, for every theme.
TEST(RenderButtonTool, WritesTheButtonAsABmpFile) {
  std::filesystem::create_directories(GoldenDir());
  for (std::int32_t theme = 1; theme <= 9; ++theme) {
    const bool hover = theme % 2 == 0;
    const bool pressed = theme % 3 == 0;
    const std::filesystem::path out = GoldenDir() / ("render_button_tool_" + std::to_string(theme) + ".bmp");
    std::filesystem::remove(out);
    const std::string command = std::string("\"") + RENDER_BUTTON_PATH + "\" --theme " + std::to_string(theme) +
                                " --width 201 --height 25 --caption \"\" --hover " + (hover ? "1" : "0") +
                                " --focus 1 --pressed " + (pressed ? "1" : "0") + " --out \"" + out.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const auto written = ReadBmp32(out);
    ASSERT_TRUE(written.has_value()) << theme;
    Image expected = ExpectedButton({.theme = theme,
                                     .width = 201,
                                     .height = 25,
                                     .hover = hover,
                                     .focus = true,
                                     .pressed = pressed})
                         ->Snapshot();
    for (std::uint32_t& pixel : expected.pixels) pixel |= 0xFF000000u;
    EXPECT_EQ(FirstDifference(*written, expected), "") << theme;
  }
}

TEST(RenderButtonTool, RefusesUnknownOptions) {
  const std::string command = std::string("\"") + RENDER_BUTTON_PATH + "\" --colour 3 > /dev/null 2>&1";
  EXPECT_NE(std::system(command.c_str()), 0);
}

}  // namespace
}  // namespace wl::controls::testing
