#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "imaging/c_bitmap32.h"

namespace wl::controls {

// The icon's image kept between redraws: the file is loaded again only when
// its name, its time stamp or its size has changed since the last load.
class IconImageCache {
 public:
  // The image of fileName as a fresh load would give it (empty when the file
  // is missing or holds no image), loaded for a wanted icon size of 256.
  imaging::cBitmap32& ImageFor(const std::string& fileName);

 private:
  struct FileStamp {
    std::string name;
    std::filesystem::file_time_type time;
    std::uintmax_t size = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
  };
  static std::optional<FileStamp> StampOf(const std::string& fileName);

  std::optional<FileStamp> loaded_;
  imaging::cBitmap32 image_;
};

}  // namespace wl::controls
