#pragma once
// Shared by the writer tests: a scratch folder, images filled pixel by pixel,
// files read back, PNG bytes decoded by libpng, and work run in a child
// process (for limits, other users and private mounts).
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "imaging/c_bitmap32.h"

namespace wl::test {

// A fresh folder under the system's temporary folder, removed with its content.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& tag) {
    path_ = std::filesystem::temp_directory_path() / ("wl_" + tag + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  // Every name in the folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path path_;
};

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// An image whose pixel (x, y), y counted from the top, is pixel(x, y) as
// blue, green, red, alpha bytes.
using PixelAt = std::function<std::array<std::uint8_t, 4>(int x, int y)>;
inline void FillImage(imaging::cBitmap32& image, int width, int height, const PixelAt& pixel, bool alpha,
                      std::int32_t type) {
  image.InitializeDIB(width, height);
  std::uint8_t* bits = image.BitsPointer();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto p = pixel(x, y);
      std::copy(p.begin(), p.end(), bits + ((height - 1 - y) * width + x) * 4);
    }
  }
  image.SetAlpha(alpha);
  image.SetImageType(type);
}

inline std::vector<std::uint8_t> PixelBytes(const imaging::cBitmap32& image) {
  const auto pixels = image.Pixels();
  return {pixels.begin(), pixels.end()};
}

// The pixel rule: straight colour c under alpha a as stored.
inline std::uint8_t Premultiply(std::uint8_t c, std::uint8_t a) {
  if (a == 0) return 0;
  if (a == 255) return c;
  return static_cast<std::uint8_t>(unsigned{c} * a / 255);
}

struct StraightImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t channels = 0;  // 3 for RGB files, 4 for files with alpha
  std::vector<std::uint8_t> rgba;  // top row first, alpha 255 for RGB files
};

// PNG bytes as libpng reads them, 8-bit RGBA.
inline std::optional<StraightImage> DecodeWithLibpng(const std::vector<std::uint8_t>& bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
  StraightImage out;
  out.width = image.width;
  out.height = image.height;
  out.channels = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0 ? 4 : 3;
  image.format = PNG_FORMAT_RGBA;
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return out;
}

// Runs work in a child process and returns its exit code (-1 when it did not
// exit normally). The child never returns into the test framework.
inline int RunInChild(const std::function<int()>& work) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(work());
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace wl::test
