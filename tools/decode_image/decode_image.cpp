// decode_image FILE [--size N] [--stream] [--rgba OUT] [--save-bmp OUT] [--save-png OUT] [--without LIBS]
//
// --without gdiplus, zlib or gdiplus,zlib hides those optional libraries, so
// the PNG reader takes the route it takes when they are not installed.
// Loads FILE through the image library, prints "WIDTH HEIGHT IMAGETYPE ALPHA"
// and with --rgba writes the pixels as straight RGBA, 8 bits a channel, top
// row first, no header (alpha 255 everywhere when the image has no alpha).
// Each output is written beside its target and renamed over it once
// complete, so a failed write leaves the old file as it was.
// --save-bmp writes the loaded image as a 32-bit BMP (replacing OUT without
// asking), --save-png as PNG through GDI+.
// Exit 0 when an image was loaded (and written), 1 when none was or a write
// failed (the reason on stderr), 2 for bad arguments.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/c_bitmap32.h"
#include "imaging/c_png_parser.h"
#include "platform/dynlib/dynlib.h"
#include "platform/file/file.h"
#include "platform/file/file_write.h"

namespace {

using wl::imaging::cBitmap32;

constexpr int kLoaded = 0;
constexpr int kNoImage = 1;
constexpr int kBadArguments = 2;

struct Options {
  std::string file;
  std::int32_t size = 0;  // wanted icon size in pixels, 0 for the reader's choice
  bool stream = false;    // load from a byte array rather than by the file name
  std::optional<std::string> rgbaOut;
  std::optional<std::string> bmpOut;
  std::optional<std::string> pngOut;
  std::vector<std::string> hidden;  // library names for platform/dynlib
};

// "gdiplus", "zlib" or both, comma-separated.
std::optional<std::vector<std::string>> ParseWithout(std::string_view text) {
  std::vector<std::string> names;
  for (;;) {
    const auto comma = text.find(',');
    const std::string_view name = text.substr(0, comma);
    if (name == "gdiplus") {
      names.emplace_back("gdiplus.dll");
    } else if (name == "zlib") {
      names.emplace_back("zlib.dll");
    } else {
      return std::nullopt;
    }
    if (comma == std::string_view::npos) return names;
    text.remove_prefix(comma + 1);
  }
}

std::optional<std::int32_t> ParseSize(std::string_view text) {
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

std::optional<Options> ParseArguments(int argc, char** argv) {
  Options options;
  bool haveFile = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--size" && hasValue) {
      const auto size = ParseSize(argv[++i]);
      if (!size) return std::nullopt;
      options.size = *size;
    } else if (arg == "--stream") {
      options.stream = true;
    } else if (arg == "--without" && hasValue) {
      auto hidden = ParseWithout(argv[++i]);
      if (!hidden) return std::nullopt;
      options.hidden = std::move(*hidden);
    } else if (arg == "--rgba" && hasValue) {
      options.rgbaOut = argv[++i];
    } else if (arg == "--save-bmp" && hasValue) {
      options.bmpOut = argv[++i];
    } else if (arg == "--save-png" && hasValue) {
      options.pngOut = argv[++i];
    } else if (!arg.starts_with("--") && !haveFile) {
      options.file = arg;
      haveFile = true;
    } else {
      return std::nullopt;
    }
  }
  if (!haveFile) return std::nullopt;
  return options;
}

// Loads the image through the front ends; returns why nothing was loaded,
// or nothing on success.
std::optional<std::string> LoadImage(const Options& options, cBitmap32& image) {
  if (options.stream) {
    const auto bytes = wl::file::ReadAllBytes(options.file);
    if (!bytes) return "cannot read " + options.file;
    image.LoadPicture_Stream(*bytes, options.size, options.size);
  } else {
    image.LoadPicture_File(options.file, options.size, options.size, false);
  }
  if (image.Handle() == nullptr) return "no image in " + options.file;
  return std::nullopt;
}

std::uint8_t Unpremultiply(std::uint8_t colour, std::uint8_t alpha) {
  if (alpha == 0) return 0;
  const unsigned straight = (unsigned{colour} * 255 + alpha / 2u) / alpha;
  return static_cast<std::uint8_t>(straight > 255 ? 255 : straight);
}

// Straight RGBA, top row first.
std::vector<std::uint8_t> StraightRgba(const cBitmap32& image) {
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(image.Width()) * static_cast<std::size_t>(image.Height()) * 4);
  const auto pixels = image.Pixels();
  const auto scan = static_cast<std::size_t>(image.ScanWidth());
  for (std::int32_t y = image.Height() - 1; y >= 0; --y) {
    const std::uint8_t* p = pixels.data() + static_cast<std::size_t>(y) * scan;
    for (std::int32_t x = 0; x < image.Width(); ++x, p += 4) {
      if (!image.Alpha()) {
        out.insert(out.end(), {p[2], p[1], p[0], 255});
        continue;
      }
      out.insert(out.end(), {Unpremultiply(p[2], p[3]), Unpremultiply(p[1], p[3]), Unpremultiply(p[0], p[3]), p[3]});
    }
  }
  return out;
}

// The writes asked for; the first that fails, or nothing.
std::optional<std::string> SaveImage(const Options& options, const cBitmap32& image) {
  if (options.rgbaOut && !wl::file::ReplaceFileContents(*options.rgbaOut, StraightRgba(image))) {
    return "cannot write " + *options.rgbaOut;
  }
  if (options.bmpOut && !image.SaveToFile(*options.bmpOut, false)) return "cannot write " + *options.bmpOut;
  std::vector<std::uint8_t> unused;
  if (options.pngOut && !wl::imaging::cPNGparser().SaveTo(*options.pngOut, unused, image)) {
    return "cannot write " + *options.pngOut;
  }
  return std::nullopt;
}

void PrintSummary(const cBitmap32& image) {
  std::cout << image.Width() << ' ' << image.Height() << ' ' << image.ImageType() << ' ' << (image.Alpha() ? 1 : 0)
            << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = ParseArguments(argc, argv);
  if (!options) {
    std::cerr << "usage: decode_image FILE [--size N] [--stream] [--rgba OUT] [--save-bmp OUT] [--save-png OUT]"
                 " [--without gdiplus|zlib|gdiplus,zlib]\n";
    return kBadArguments;
  }
  wl::dynlib::SetHiddenLibraries(options->hidden);
  cBitmap32 image;
  if (const auto failure = LoadImage(*options, image)) {
    std::cerr << "decode_image: " << *failure << '\n';
    return kNoImage;
  }
  PrintSummary(image);
  if (const auto failure = SaveImage(*options, image)) {
    std::cerr << "decode_image: " << *failure << '\n';
    return kNoImage;
  }
  return kLoaded;
}
