#include "controls/lumen_button/icon_image_cache.h"

namespace wl::controls {

namespace {
// The wanted size with which the icon reader picks among a file's entries.
constexpr std::int32_t kWantedIconSize = 256;
}  // namespace

imaging::cBitmap32& IconImageCache::ImageFor(const std::string& fileName) {
  const auto now = std::chrono::steady_clock::now();
  if (loaded_ && loaded_->name == fileName && now - checked_ < kRecheckInterval) return image_;
  checked_ = now;
  const std::optional<file::FileStamp> stamp = file::StampOf(fileName);
  if (stamp && loaded_ && loaded_->name == fileName && loaded_->stamp == *stamp) return image_;
  // A missing file leaves the image empty, as a new object would be.
  image_.DestroyDIB();
  loaded_.reset();
  if (!stamp) return image_;
  image_.LoadPicture_File(fileName, kWantedIconSize, kWantedIconSize, false);
  // Repeated redraws blend from one memory device context.
  image_.ManageOwnDC(true);
  loaded_ = LoadedFile{fileName, *stamp};
  return image_;
}

}  // namespace wl::controls
