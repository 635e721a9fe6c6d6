/*
 * Reads the modification time (seconds and nanoseconds) and the size from one stat call; empty
 * paths, failed stats and non-regular files give nullopt.
 */
#include "platform/file/file_stamp.h"

#include <sys/stat.h>

namespace wl::file {

std::optional<FileStamp> StampOf(const std::string& path) {
  struct stat status {};
  if (path.empty() || ::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return FileStamp{static_cast<std::int64_t>(status.st_mtim.tv_sec), static_cast<std::int64_t>(status.st_mtim.tv_nsec),
                   static_cast<std::int64_t>(status.st_size)};
}

}  // namespace wl::file
