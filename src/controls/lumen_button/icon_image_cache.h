#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "imaging/c_bitmap32.h"
#include "platform/file/file_stamp.h"

namespace wl::controls {

// The icon's image kept between redraws: the file is loaded again when its
// name, its time stamp or its size has changed since the last load. The file
// itself is looked at no more often than every kRecheckInterval: a burst of
// redraws (a property load redraws nineteen times) looks once, while redraws
// a person brings about (the hover poll runs every 50 ms) each see a change.
class IconImageCache {
 public:
  // The image of fileName as a fresh load would give it (empty when the file
  // is missing or holds no image), loaded for a wanted icon size of 256.
  imaging::cBitmap32& ImageFor(const std::string& fileName);

 static constexpr std::chrono::milliseconds kRecheckInterval{20};

 private:
  struct LoadedFile {
    std::string name;
    file::FileStamp stamp;
    friend bool operator==(const LoadedFile&, const LoadedFile&) = default;
  };

  std::optional<LoadedFile> loaded_;
  std::chrono::steady_clock::time_point checked_{};
  imaging::cBitmap32 image_;
};

}  // namespace wl::controls
