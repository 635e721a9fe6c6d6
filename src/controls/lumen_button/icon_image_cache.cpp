#include "controls/lumen_button/icon_image_cache.h"

#include <system_error>

namespace wl::controls {

namespace {
// The wanted size with which the icon reader picks among a file's entries.
constexpr std::int32_t kWantedIconSize = 256;
}  // namespace

std::optional<IconImageCache::FileStamp> IconImageCache::StampOf(const std::string& fileName) {
  std::error_code error;
  const std::filesystem::path path(fileName);
  if (fileName.empty() || !std::filesystem::is_regular_file(path, error)) return std::nullopt;
  const auto time = std::filesystem::last_write_time(path, error);
  if (error) return std::nullopt;
  const auto size = std::filesystem::file_size(path, error);
  if (error) return std::nullopt;
  return FileStamp{fileName, time, size};
}

imaging::cBitmap32& IconImageCache::ImageFor(const std::string& fileName) {
  const std::optional<FileStamp> stamp = StampOf(fileName);
  if (stamp && stamp == loaded_) return image_;
  // A missing file leaves the image empty, as a new object would be.
  image_.DestroyDIB();
  loaded_.reset();
  if (!stamp) return image_;
  image_.LoadPicture_File(fileName, kWantedIconSize, kWantedIconSize, false);
  // Repeated redraws blend from one memory device context.
  image_.ManageOwnDC(true);
  loaded_ = stamp;
  return image_;
}

}  // namespace wl::controls
