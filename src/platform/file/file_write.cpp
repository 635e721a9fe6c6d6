/*
 * Write-side file helpers: attributes expressed as permissions, deletion, a truncating output file
 * and a replace-by-rename writer. ReplacingFile owns an OutputFile and, as its friend, reaches its
 * descriptor directly. It creates a uniquely named dotted temporary beside the target with O_EXCL,
 * lets the caller write through it, and on Commit syncs, closes and renames it over the target.
 * Any failure, or destruction without a commit, unlinks the temporary. Because the temporary is in
 * the target's own directory, the rename stays on one file system, so readers see either the old
 * file or the whole new one.
 */
#include "platform/file/file_write.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>

#include "platform/file/file.h"

namespace wl::file {

namespace {

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;
// Read and write for everyone; open trims this by the process umask.
constexpr mode_t kNewFileMode = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;
constexpr int kNameAttempts = 64;

// A name beside target that starts with a dot (a hidden file while it exists).
std::string TemporaryNameFor(const std::filesystem::path& target, std::uint32_t salt) {
  char suffix[16];
  // The salt becomes eight hex digits: target "/d/out.bin" with salt 0x1a gives
  // "/d/.out.bin.0000001a~". Sixteen bytes hold the dot, eight digits, the tilde and the
  // terminator.
  std::snprintf(suffix, sizeof suffix, ".%08x~", static_cast<unsigned>(salt));
  return (target.parent_path() / ("." + target.filename().string() + suffix)).string();
}

// Whether count more bytes at the file's current offset stay within the
// process's file-size limit. Past it the kernel does not fail the write but
// raises SIGXFSZ, which ends the program and leaves a half-written file.
bool WithinFileSizeLimit(int fd, std::size_t count) {
  rlimit limit{};
  // When there is no limit, or it cannot be read, the write goes ahead.
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return true;
  const off_t offset = ::lseek(fd, 0, SEEK_CUR);
  if (offset < 0) return true;  // not a seekable file: no size to exceed
  // For example, with a limit of 1000, offset 990 and count 20, the sum is 1010, which exceeds
  // 1000, so Write fails with EFBIG before writing any byte.
  return static_cast<std::uint64_t>(offset) + count <= static_cast<std::uint64_t>(limit.rlim_cur);
}

}  // namespace

bool SetFileAttributesA(const std::string& path, std::uint32_t attributes) {
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return false;
  // Keeps the permission, setuid, setgid and sticky bits, and drops the file-type bits that chmod
  // does not take.
  mode_t mode = info.st_mode & 07777;
  if ((attributes & kAttributeReadOnly) != 0) {
    mode &= ~kWriteBits;
  } else {
    // Clearing read-only gives back only the owner's write bit; group and other write bits removed
    // earlier stay off.
    mode |= S_IWUSR;
  }
  return ::chmod(path.c_str(), mode) == 0;
}

// FileExists rejects directories and missing paths, so unlink is only tried on a regular file.
bool DeleteFileA(const std::string& path) { return FileExists(path) && ::unlink(path.c_str()) == 0; }

OutputFile::~OutputFile() { Close(); }

bool OutputFile::OpenForWrite(const std::string& path) {
  Close();
  if (path.empty()) return false;
  // O_TRUNC empties an existing file; O_CREAT makes a missing one with kNewFileMode.
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kNewFileMode);
  return fd_ >= 0;
}

bool OutputFile::Write(std::span<const std::uint8_t> bytes) {
  if (fd_ < 0) return false;
  if (!WithinFileSizeLimit(fd_, bytes.size())) {
    errno = EFBIG;
    return false;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    // A write that returns zero while bytes remain ends the loop as a failure rather than
    // repeating forever.
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

bool OutputFile::Close() {
  if (fd_ < 0) return true;
  // fd_ is cleared before the close, so even a failing close leaves the object closed, and the
  // same descriptor is never closed twice.
  const int fd = fd_;
  fd_ = -1;
  return ::close(fd) == 0;
}

ReplacingFile::~ReplacingFile() { Discard(); }

bool ReplacingFile::Begin(const std::string& target) {
  Discard();
  const std::filesystem::path path(target);
  if (target.empty() || !path.has_filename()) return false;
  std::random_device random;
  // Tries up to 64 random names. Only EEXIST, meaning the name is already taken, moves on to the
  // next name; any other open error ends Begin at once.
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = TemporaryNameFor(path, random());
    file_.fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
    if (file_.fd_ >= 0) {
      target_ = target;
      temporary_ = std::move(name);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool ReplacingFile::Commit() {
  if (!file_.IsOpen()) return false;
  // fdatasync runs before the rename, so the data is on disk before the target name can point at
  // it.
  const bool flushed = ::fdatasync(file_.fd_) == 0;
  // The sync result is checked only after the close, so the descriptor is closed on every path. On
  // failure, Discard unlinks the temporary and the target stays as it was.
  if (!file_.Close() || !flushed || ::rename(temporary_.c_str(), target_.c_str()) != 0) {
    Discard();
    return false;
  }
  // Clearing temporary_ after the rename keeps the destructor's Discard from unlinking the file
  // that now holds the target's name.
  temporary_.clear();
  target_.clear();
  return true;
}

void ReplacingFile::Discard() {
  file_.Close();
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  target_.clear();
}

bool ReplaceFileContents(const std::string& path, std::span<const std::uint8_t> bytes) {
  ReplacingFile file;
  // Stops at the first step that fails; the destructor then removes any temporary file.
  return file.Begin(path) && file.Write(bytes) && file.Commit();
}

}  // namespace wl::file
