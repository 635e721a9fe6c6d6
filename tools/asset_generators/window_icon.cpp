// Writes the main window's icon: a 16 x 16 and a 32 x 32 image in 256 colours
// (8-bit palette, 1-bit transparency mask) of a blue triangle, light at the
// apex and dark at the base, with a white lightning flash.
//   make_window_icon OUTPUT.ico
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <span>
#include <vector>

namespace {

struct Point {
  double x, y;
};
struct Rgb {
  double r, g, b;
};

// Shapes in a unit square, y downwards.
constexpr std::array<Point, 3> kTriangle{{{0.50, 0.04}, {0.02, 0.94}, {0.98, 0.94}}};
constexpr std::array<Point, 7> kFlash{{{0.55, 0.22},
                                       {0.69, 0.22},
                                       {0.57, 0.49},
                                       {0.68, 0.49},
                                       {0.38, 0.90},
                                       {0.47, 0.58},
                                       {0.36, 0.58}}};
constexpr Rgb kApexBlue{150, 200, 255};
constexpr Rgb kBaseBlue{0, 28, 128};
constexpr Rgb kWhite{255, 255, 255};

// Palette: 0 black (under transparent pixels), then kLevels shades of the
// blue ramp times kWhiteSteps blends towards white.
constexpr int kLevels = 31;
constexpr int kWhiteSteps = 8;
static_assert(1 + kLevels * kWhiteSteps <= 256);
constexpr int kSamples = 4;  // per pixel and axis

// Even-odd test: a ray from p towards +x crosses an edge only when the edge's ends lie on opposite
// sides of p.y, and each crossing flips the result. That same check skips horizontal edges, so the
// division never has a zero denominator.
bool Inside(std::span<const Point> polygon, Point p) {
  bool inside = false;
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const Point a = polygon[i], b = polygon[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

// t = 0 gives a and t = 1 gives b; channels stay doubles until IconImage rounds them.
Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// Inverts the packing index = 1 + level * kWhiteSteps + white; for example index 10 gives level 1
// (1/30 of the way from apex to base blue) and white 1 (1/7 towards white). Index 0 and indexes
// 249 to 255 are black.
Rgb PaletteColour(int index) {
  if (index == 0 || index > kLevels * kWhiteSteps) return {0, 0, 0};
  const int level = (index - 1) / kWhiteSteps;
  const int white = (index - 1) % kWhiteSteps;
  return Mix(Mix(kApexBlue, kBaseBlue, static_cast<double>(level) / (kLevels - 1)), kWhite,
             static_cast<double>(white) / (kWhiteSteps - 1));
}

// Both vectors hold size * size entries, row by row, and share the same pixel index.
struct Image {
  int size = 0;
  std::vector<std::uint8_t> indexes;  // top row first
  std::vector<bool> transparent;
};

Image Draw(int size) {
  Image image{size, std::vector<std::uint8_t>(size * size), std::vector<bool>(size * size)};
  const double apex = kTriangle[0].y, base = kTriangle[1].y;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      int inTriangle = 0, inFlash = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          // Sample centres lie on a 4 x 4 grid inside the pixel, scaled into the unit square where
          // the shapes are defined.
          const Point p{(x + (sx + 0.5) / kSamples) / size, (y + (sy + 0.5) / kSamples) / size};
          if (!Inside(kTriangle, p)) continue;
          ++inTriangle;
          if (Inside(kFlash, p)) ++inFlash;
        }
      }
      const int i = y * size + x;
      // A pixel needs at least 8 of its 16 samples inside the triangle to be drawn, so inTriangle
      // is never zero in the division below.
      if (inTriangle * 2 < kSamples * kSamples) {
        image.transparent[i] = true;
        continue;
      }
      // Shade follows the pixel centre between apex (0.04) and base (0.94); at size 16 row 0 gives
      // (0.03125 - 0.04) / 0.9, which is below 0 and clamps to 0.
      const double t = std::clamp(((y + 0.5) / size - apex) / (base - apex), 0.0, 1.0);
      const int level = static_cast<int>(std::lround(t * (kLevels - 1)));
      // Flash coverage becomes a white step from 0 to 7; 8 flash samples out of 16 give 3.5, which
      // rounds to 4.
      const int white = static_cast<int>(std::lround(static_cast<double>(inFlash) / inTriangle * (kWhiteSteps - 1)));
      image.indexes[i] = static_cast<std::uint8_t>(1 + level * kWhiteSteps + white);
    }
  }
  return image;
}

// Little-endian, low byte first; only the low 16 bits of v are written.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// One icon image: bitmap header (double height: colour rows, then mask rows),
// palette, colour indexes and the AND mask, both bottom row first.
std::vector<std::uint8_t> IconImage(const Image& image) {
  const int n = image.size;
  // Colour rows are one byte per pixel, padded to a multiple of 4 bytes; mask rows are one bit per
  // pixel, padded to 32 bits, so size 16 gives 16 and 4.
  const int colourStride = (n + 3) / 4 * 4;
  const int maskStride = (n + 31) / 32 * 4;
  std::vector<std::uint8_t> out;
  Put32(out, 40);
  Put32(out, n);
  Put32(out, 2 * n);
  Put16(out, 1);
  Put16(out, 8);
  Put32(out, 0);
  Put32(out, (colourStride + maskStride) * n);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 256);
  Put32(out, 0);
  // Entries are stored blue, green, red, then a zero byte.
  for (int i = 0; i < 256; ++i) {
    const Rgb c = PaletteColour(i);
    out.push_back(static_cast<std::uint8_t>(std::lround(c.b)));
    out.push_back(static_cast<std::uint8_t>(std::lround(c.g)));
    out.push_back(static_cast<std::uint8_t>(std::lround(c.r)));
    out.push_back(0);
  }
  for (int y = n - 1; y >= 0; --y) {
    for (int x = 0; x < colourStride; ++x) out.push_back(x < n ? image.indexes[y * n + x] : 0);
  }
  for (int y = n - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(maskStride);
    for (int x = 0; x < n; ++x) {
      // A set bit marks a transparent pixel; the leftmost pixel of each byte takes the high bit.
      if (image.transparent[y * n + x]) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " OUTPUT.ico\n";
    return 2;
  }
  const std::array sizes{16, 32};
  std::vector<std::vector<std::uint8_t>> images;
  for (int size : sizes) images.push_back(IconImage(Draw(size)));

  std::vector<std::uint8_t> file;
  Put16(file, 0);  // reserved
  Put16(file, 1);  // icon
  Put16(file, static_cast<std::uint32_t>(images.size()));
  // Image data starts after the 6-byte header and one 16-byte entry per image, so at 38 for two
  // images.
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    // Width and height take one byte each, so the sizes must stay below 256.
    file.push_back(static_cast<std::uint8_t>(sizes[i]));
    file.push_back(static_cast<std::uint8_t>(sizes[i]));
    file.push_back(0);  // 256 colours or more
    file.push_back(0);
    Put16(file, 1);  // planes
    Put16(file, 8);  // bits per pixel
    Put32(file, static_cast<std::uint32_t>(images[i].size()));
    Put32(file, offset);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  for (const auto& image : images) file.insert(file.end(), image.begin(), image.end());

  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  // Stream state covers both a failed open and a failed write.
  if (!out) {
    std::cerr << "cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
