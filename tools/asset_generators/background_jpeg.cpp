// Writes the main window's background picture: a 1600 x 1200 JPEG of a
// horizontal silver band, white at the top and bottom edges and mid grey just
// above the middle, inside a thin dark bevelled frame.
//   make_background OUTPUT.jpg
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include <jpeglib.h>

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1200;
constexpr double kDarkestAt = 0.45;  // of the height, from the top
constexpr double kMidGrey = 128;
constexpr int kQuality = 92;

struct Rgb {
  double r, g, b;
};

double SmoothStep(double t) {
  t = std::clamp(t, 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// The band: white at both edges, a slightly cool mid grey at kDarkestAt.
Rgb Band(int y) {
  const double t = static_cast<double>(y) / (kHeight - 1);
  const double fade = t < kDarkestAt ? SmoothStep(t / kDarkestAt) : 1 - SmoothStep((t - kDarkestAt) / (1 - kDarkestAt));
  const double grey = 255 - (255 - kMidGrey) * fade;
  return {grey, grey + 2 * fade, grey + 8 * fade};
}

// The frame, from the outer edge inwards: a dark rim, a bevel lit from the top
// left, and a thin inner line. False for pixels inside the frame.
constexpr int kRim = 3;
constexpr int kBevel = 4;
constexpr int kInner = 2;
constexpr int kFrame = kRim + kBevel + kInner;

bool FramePixel(int x, int y, Rgb& colour) {
  const int fromLeft = x, fromTop = y, fromRight = kWidth - 1 - x, fromBottom = kHeight - 1 - y;
  const int depth = std::min({fromLeft, fromTop, fromRight, fromBottom});
  if (depth >= kFrame) return false;
  if (depth < kRim) {
    colour = {40, 40, 44};
  } else if (depth < kRim + kBevel) {
    // Lit from the top left: the pixel belongs to its nearest edge, so the
    // corners split along their diagonals.
    const bool lit = std::min(fromTop, fromLeft) <= std::min(fromRight, fromBottom);
    colour = lit ? Rgb{112, 112, 118} : Rgb{26, 26, 30};
  } else {
    colour = {64, 64, 70};
  }
  return true;
}

std::uint8_t Byte(double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.jpg\n", argv[0]);
    return 2;
  }
  std::unique_ptr<std::FILE, FileCloser> out(std::fopen(argv[1], "wb"));
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }

  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);  // errors end the program: fine for a tool
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, out.get());
  info.image_width = kWidth;
  info.image_height = kHeight;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, kQuality, TRUE);
  info.optimize_coding = TRUE;
  jpeg_start_compress(&info, TRUE);

  std::vector<std::uint8_t> row(kWidth * 3);
  while (info.next_scanline < info.image_height) {
    const int y = static_cast<int>(info.next_scanline);
    const Rgb band = Band(y);
    for (int x = 0; x < kWidth; ++x) {
      Rgb colour = band;
      FramePixel(x, y, colour);
      row[x * 3 + 0] = Byte(colour.r);
      row[x * 3 + 1] = Byte(colour.g);
      row[x * 3 + 2] = Byte(colour.b);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return 0;
}
