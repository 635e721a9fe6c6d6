#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace wl::file {

// What tells one state of a file from the next: its modification time and size.
struct FileStamp {
  std::int64_t modifiedSeconds = 0;
  std::int64_t modifiedNanoseconds = 0;
  std::int64_t size = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of the regular file at path, from one status query; nullopt
// when there is no such file.
std::optional<FileStamp> StampOf(const std::string& path);

}  // namespace wl::file
