/*
 * Loads PNG bytes or a file through cPNGparser while ScopedHiddenLibraries keeps the listed
 * libraries out of reach, then copies what came back into a plain Loaded record. Capture walks the
 * bitmap's stored rows from last to first, so the words come out top row first, and it leaves
 * size, flags and words empty when no handle was made. The hidden set lasts through both the load
 * and the capture, because it is destroyed only when the function returns.
 */
#pragma once
// Loading PNG bytes through chosen routes and reading the image back.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/c_bitmap32.h"
#include "imaging/c_png_parser.h"
#include "platform/dynlib/dynlib.h"

namespace wl::imaging::pngtest {

struct Loaded {
  bool result = false;
  bool hasImage = false;
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool alpha = false;
  std::int32_t imageType = 0;
  std::vector<std::uint32_t> words;  // 0xAARRGGBB as stored (premultiplied), top row first
};

inline Loaded Capture(bool result, const cBitmap32& image) {
  Loaded out;
  out.result = result;
  out.hasImage = image.Handle() != nullptr;
  if (!out.hasImage) return out;
  out.width = image.Width();
  out.height = image.Height();
  out.alpha = image.Alpha();
  out.imageType = image.ImageType();
  for (std::int32_t y = image.Height() - 1; y >= 0; --y) {
    for (std::int32_t x = 0; x < image.Width(); ++x) {
      std::uint32_t w = 0;
      // Each pixel takes four bytes at (y * width + x) * 4 in stored order, copied byte by byte
      // rather than read through a cast; with width 7, y 4 and x 2 that is byte 120.
      std::memcpy(&w, image.BitsPointer() + (static_cast<std::size_t>(y) * image.Width() + x) * 4, 4);
      out.words.push_back(w);
    }
  }
  return out;
}

// The libraries a route goes without: {} default, {"gdiplus.dll"} the zlib
// route, {"gdiplus.dll", "zlib.dll"} the own inflate.
inline Loaded LoadBytes(const std::vector<std::uint8_t>& bytes, std::vector<std::string> without) {
  dynlib::ScopedHiddenLibraries hidden(std::move(without));
  cBitmap32 image;
  cPNGparser parser;
  const bool result = parser.LoadStream(bytes, image, 0, static_cast<std::int32_t>(bytes.size()));
  return Capture(result, image);
}

inline Loaded LoadPath(const std::string& path, std::vector<std::string> without) {
  dynlib::ScopedHiddenLibraries hidden(std::move(without));
  cBitmap32 image;
  cPNGparser parser;
  const bool result = parser.LoadFile(path, image);
  return Capture(result, image);
}

inline const std::vector<std::string> kOwnDecoder{"gdiplus.dll"};
inline const std::vector<std::string> kOwnInflate{"gdiplus.dll", "zlib.dll"};

}  // namespace wl::imaging::pngtest
