// The button's icon: its place by IconAlignment, its opacity, and when the
// kept image is read again.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "button_render.h"
#include "controls/lumen_button/icon_image_cache.h"
#include "image.h"
#include "support/ico_builder.h"
#include "test_host.h"

namespace wl::controls::testing {
namespace {

// GOLDEN_OUTPUT_DIR comes from the build; the icons subdirectory is created on first use and
// reused after that.
std::filesystem::path IconDir() {
  const auto dir = std::filesystem::path(GOLDEN_OUTPUT_DIR) / "icons";
  std::filesystem::create_directories(dir);
  return dir;
}

// The file is truncated first, so writing a name again replaces the whole icon, as the
// changing.ico step needs.
std::string WriteIcon(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const auto path = IconDir() / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path.string();
}

// An icon file of one 32-bit entry, straight 0xAARRGGBB words top row first.
std::vector<std::uint8_t> Icon32(std::int32_t size, const std::vector<std::uint32_t>& words) {
  return test::BuildIco({{static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size), 32,
                          test::IconEntry32(size, size, words)}});
}

// Every pixel is fully opaque in the given colour, so each drawn pixel of the icon shows exactly
// that colour.
std::vector<std::uint8_t> OpaqueIcon(std::int32_t size, std::uint32_t rgb) {
  return Icon32(size, std::vector<std::uint32_t>(static_cast<std::size_t>(size * size), 0xFF000000u | rgb));
}

// Theme 1 at 89 x 25 with the spec's defaults; an empty icon path means no icon is set.
ButtonSpec Steel(const std::string& icon = "", std::int32_t alignment = 1, std::int16_t opacity = 100) {
  ButtonSpec spec;
  spec.iconFile = icon;
  spec.iconAlignment = alignment;
  spec.iconOpacity = opacity;
  return spec;
}

// The default Box is the empty one, which is also what Differing returns when nothing differs.
struct Box {
  std::int32_t left = 0, top = 0, right = -1, bottom = -1;  // inclusive; empty when right < left
  friend bool operator==(const Box&, const Box&) = default;
};
void PrintTo(const Box& b, std::ostream* out) {
  *out << "(" << b.left << ", " << b.top << ")-(" << b.right << ", " << b.bottom << ")";
}

// The pixels where two pictures differ, as a bounding box.
Box Differing(const Image& a, const Image& b) {
  // The box starts inverted, so the first differing pixel sets all four edges; if no pixel
  // differs, right stays -1.
  Box box{a.width, a.height, -1, -1};
  for (std::int32_t y = 0; y < a.height; ++y) {
    for (std::int32_t x = 0; x < a.width; ++x) {
      // Only the colour bytes are compared, with the top byte masked off.
      if ((a.At(x, y) & 0xFFFFFFu) == (b.At(x, y) & 0xFFFFFFu)) continue;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
    }
  }
  if (box.right < 0) return {};
  return box;
}

struct PlaceCase {
  const char* name;
  std::int32_t iconSize;
  std::int32_t alignment;
  Box visible;  // the icon's rectangle clipped to the 89 x 25 surface
};

class IconPlaceTest : public ::testing::TestWithParam<PlaceCase> {};

// Magenta differs from the face, so the differing box is exactly the visible icon, and both of its
// corners must show that colour.
TEST_P(IconPlaceTest, IconLandsWhereItsAlignmentPutsIt) {
  const PlaceCase& c = GetParam();
  const std::string icon = WriteIcon(std::string("place-") + c.name + ".ico", OpaqueIcon(c.iconSize, 0xFF00FF));
  const Image plain = RenderButton(Steel());
  const Image drawn = RenderButton(Steel(icon, c.alignment));
  EXPECT_EQ(Differing(drawn, plain), c.visible);
  EXPECT_EQ(drawn.At(c.visible.left, c.visible.top) & 0xFFFFFFu, 0xFF00FFu);
  EXPECT_EQ(drawn.At(c.visible.right, c.visible.bottom) & 0xFFFFFFu, 0xFF00FFu);
}

// For tall_left, 12.5 - 32 = -19.5 rounds to -20, so rows 20 to 44 of the 64-row icon fill the 25
// surface rows and columns 5 to 68 take its full width.
INSTANTIATE_TEST_SUITE_P(
    Positions, IconPlaceTest,
    ::testing::Values(PlaceCase{"left", 16, 1, {5, 4, 20, 19}},          // 12.5 - 8 = 4.5 rounds to 4
                      PlaceCase{"right", 16, 2, {68, 4, 83, 19}},        // 89 - 16 - 5
                      PlaceCase{"fitted_size", 16, 3, {16, 16, 31, 24}},  // at the fitted size 16 x 16
                      PlaceCase{"tall_left", 64, 1, {5, 0, 68, 24}}),     // at (5, -20): its middle rows
    [](const auto& info) { return std::string(info.param.name); });

// Two ways to get no icon: a source set while Icon stays off, and Icon switched on with a file
// that does not exist.
TEST(IconTest, NoIconWhenSwitchedOffOrTheFileIsMissing) {
  const Image plain = RenderButton(Steel());
  ButtonSpec off = Steel();
  off.configure = [](LumenButton& button) {
    button.SetIconSource(WriteIcon("off.ico", OpaqueIcon(16, 0xFF00FF)));
  };
  EXPECT_EQ(FirstDifference(RenderButton(off), plain), "");
  EXPECT_EQ(FirstDifference(RenderButton(Steel((IconDir() / "no such icon.ico").string())), plain), "");
}

TEST(IconTest, AnyNonZeroIconValueDrawsTheIcon) {
  const std::string icon = WriteIcon("nonzero.ico", OpaqueIcon(16, 0xFF00FF));
  const Image drawn = RenderButton(Steel(icon));
  // Both 1 and 0x100 must draw the same picture as kTrue does.
  for (const VbBool value : {VbBool{1}, VbBool{0x100}}) {
    ButtonSpec spec = Steel(icon);
    spec.configure = [value](LumenButton& button) { button.SetIcon(value); };
    EXPECT_EQ(FirstDifference(RenderButton(spec), drawn), "") << "Icon := " << value;
  }
}

// The blend of a premultiplied pixel (colours c, alpha a) at constant alpha
// k over an opaque face pixel d, channel by channel, each product rounded to
// the nearest 255th: c' = ck/255, a' = ak/255, out = c' + d(255 - a')/255.
std::uint32_t BlendOver(std::uint32_t face, std::uint32_t straight, std::uint32_t k) {
  // Rounds t / 255 to the nearest integer, with halves going up: t = 32640 gives (65280 + 255) /
  // 510 = 128.
  const auto round255 = [](std::uint32_t t) { return (2 * t + 255) / 510; };
  const std::uint32_t a = straight >> 24;
  const std::uint32_t scaledAlpha = round255(a * k);
  std::uint32_t out = 0;
  for (int shift : {0, 8, 16}) {
    const std::uint32_t c = (straight >> shift) & 0xFF;
    // The straight colour is premultiplied first, truncating: alpha 0 gives 0, alpha 255 keeps c,
    // and c = 200 at alpha 128 gives 100.
    const std::uint32_t premultiplied = a == 0 ? 0 : a == 255 ? c : c * a / 255;
    const std::uint32_t d = (face >> shift) & 0xFF;
    // Each channel's sum is capped at 255.
    const std::uint32_t v = std::min<std::uint32_t>(255, round255(premultiplied * k) + round255(d * (255 - scaledAlpha)));
    out |= v << shift;
  }
  return out;
}

// Through the render_button tool: a 16 x 16 icon with alpha at opacity 50
// (constant alpha 128) over the theme 1 face of an 89 x 25 button.
TEST(IconTest, HalfOpacityBlendsTheIconOverTheFace) {
  std::vector<std::uint32_t> words;
  for (std::uint32_t y = 0; y < 16; ++y) {
    for (std::uint32_t x = 0; x < 16; ++x) {
      // Alpha runs from 0 to 255 across the 256 pixels, one value each, while red falls with x and
      // green rises with y.
      const std::uint32_t alpha = y * 16 + x;
      words.push_back(alpha << 24 | (255 - 16 * x) << 16 | (16 * y) << 8 | 100);
    }
  }
  const std::string icon = WriteIcon("half.ico", Icon32(16, words));
  const auto run = [](const std::string& options, const std::string& name) {
    const auto out = IconDir() / name;
    std::filesystem::remove(out);
    // RENDER_BUTTON_PATH comes from the build. The old output is removed first, so a failed run
    // cannot leave a stale picture behind to compare.
    const std::string command =
        std::string("\"") + RENDER_BUTTON_PATH + "\" --theme 1 --width 89 --height 25 " + options + " --out \"" +
        out.string() + "\"";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return ReadBmp32(out);
  };
  // The bare face comes from the same tool, so the expectation starts from its pixels.
  const auto face = run("", "face.bmp");
  const auto drawn = run("--icon \"" + icon + "\" --icon-alignment 1 --icon-opacity 50", "half.bmp");
  ASSERT_TRUE(face && drawn);
  Image expected = *face;
  for (std::int32_t y = 0; y < 16; ++y) {
    for (std::int32_t x = 0; x < 16; ++x) {
      // The icon sits at (5, 4) as in the left case, so its pixel (x, y) is surface index (4 + y)
      // * 89 + 5 + x.
      std::uint32_t& pixel = expected.pixels[static_cast<std::size_t>((4 + y) * 89 + 5 + x)];
      pixel = 0xFF000000u | BlendOver(pixel, words[static_cast<std::size_t>(y * 16 + x)], 128);
    }
  }
  EXPECT_EQ(FirstDifference(*drawn, expected), "");
}

TEST(IconTest, ChangedFileOrSourceIsReadAgain) {
  const std::string first = WriteIcon("changing.ico", OpaqueIcon(16, 0xFF0000));
  const std::string second = WriteIcon("other.ico", OpaqueIcon(16, 0x00FF00));
  TestHost host(89, 25);
  LumenButton button(host);
  button.InitDefaults();
  button.SetTheme(1);
  button.SetIconSource(first);
  button.SetIcon(kTrue);
  // Reads one pixel inside the 16 x 16 icon placed at (5, 4), ignoring alpha.
  const auto shown = [&] { return ImageOf(host.Surface().Pixels()).At(10, 10) & 0xFFFFFFu; };
  button.HostPaint();
  EXPECT_EQ(shown(), 0xFF0000u);

  // Same size, a later time stamp; the file is looked at again after the recheck interval.
  WriteIcon("changing.ico", OpaqueIcon(16, 0x0000FF));
  // The rewrite keeps the file size, so the time stamp is moved two seconds on to make it differ
  // from the first write.
  std::filesystem::last_write_time(first, std::filesystem::last_write_time(first) + std::chrono::seconds(2));
  // Sleeping past kRecheckInterval lets the next paint look at the file again.
  std::this_thread::sleep_for(IconImageCache::kRecheckInterval + std::chrono::milliseconds(5));
  button.HostPaint();
  EXPECT_EQ(shown(), 0x0000FFu);

  button.SetIconSource(second);
  // A new source shows at once, without a HostPaint call.
  EXPECT_EQ(shown(), 0x00FF00u);

  std::filesystem::remove(second);
  std::this_thread::sleep_for(IconImageCache::kRecheckInterval + std::chrono::milliseconds(5));
  button.HostPaint();
  // Once the file is gone and the interval has passed, the green pixels are no longer drawn.
  EXPECT_NE(shown(), 0x00FF00u);
  button.Shutdown();
}

}  // namespace
}  // namespace wl::controls::testing
