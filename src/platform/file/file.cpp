/*
 * Read-side file helpers built on POSIX stat, open and pread: an attribute word derived from stat,
 * existence and length checks, a move-only descriptor wrapper, and a whole-file reader. Every path
 * check goes through StatOf, so an empty path or a failed stat counts as a missing file.
 * ReadAllBytes opens the file through BinaryFile, takes the length from fstat on the open
 * descriptor, and reads it with one ReadAt; it fails if fewer bytes arrive than that length.
 */
#include "platform/file/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <utility>

namespace wl::file {

namespace {

// stat follows symbolic links, so a link to a regular file counts as that file, and a dangling
// link counts as nothing.
std::optional<struct stat> StatOf(const std::string& path) {
  if (path.empty()) return std::nullopt;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return info;
}

}  // namespace

std::uint32_t GetFileAttributesA(const std::string& path) {
  const auto info = StatOf(path);
  if (!info) return kInvalidFileAttributes;
  // Every non-directory starts as archive, sockets and devices included; kAttributeNormal and
  // kAttributeSystem are never produced here.
  std::uint32_t attributes = S_ISDIR(info->st_mode) ? kAttributeDirectory : kAttributeArchive;
  const std::string name = std::filesystem::path(path).filename().string();
  // The last path component decides hidden: "/a/.cfg" is hidden, "." and ".." are not, and a path
  // ending in a slash has an empty filename, so it is never hidden.
  if (!name.empty() && name[0] == '.' && name != "." && name != "..") attributes |= kAttributeHidden;
  const bool noWriteBits = (info->st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  // access checks the real user's permission, so a 0644 file owned by another user is read-only
  // here. When no write bit is set at all, the short-circuit skips the access call.
  if (noWriteBits || ::access(path.c_str(), W_OK) != 0) attributes |= kAttributeReadOnly;
  return attributes;
}

bool FileExists(const std::string& path) {
  const auto info = StatOf(path);
  return info && S_ISREG(info->st_mode);
}

std::int64_t FileLen(const std::string& path) {
  const auto info = StatOf(path);
  if (!info || !S_ISREG(info->st_mode)) return -1;
  return static_cast<std::int64_t>(info->st_size);
}

BinaryFile::BinaryFile(BinaryFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

BinaryFile::~BinaryFile() { Close(); }

bool BinaryFile::OpenForRead(const std::string& path) {
  Close();
  // Directories and missing paths are refused before open. The earlier Close means a refused or
  // failed open leaves the object closed.
  if (!FileExists(path)) return false;
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  return fd_ >= 0;
}

std::int64_t BinaryFile::Length() const {
  if (fd_ < 0) return -1;
  struct stat info {};
  if (::fstat(fd_, &info) != 0) return -1;
  return static_cast<std::int64_t>(info.st_size);
}

// pread reads at an explicit offset without moving a file position, which lets this method be
// const. The loop repeats because pread may return fewer bytes than asked: EINTR retries, and zero
// means end of file. For example, 10 bytes asked at offset 95 of a 100-byte file return 5.
std::int64_t BinaryFile::ReadAt(std::int64_t offset, std::span<std::uint8_t> out) const {
  if (fd_ < 0 || offset < 0) return -1;
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t got = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<std::int64_t>(done);
}

void BinaryFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::optional<std::vector<std::uint8_t>> ReadAllBytes(const std::string& path) {
  BinaryFile file;
  if (!file.OpenForRead(path)) return std::nullopt;
  const std::int64_t length = file.Length();
  // The length is checked before the vector is allocated, so a file over kMaxReadBytes (1 GiB)
  // never triggers that allocation. A file that shrinks between fstat and the read fails the count
  // comparison below.
  if (length < 0 || length > kMaxReadBytes) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  if (file.ReadAt(0, bytes) != length) return std::nullopt;
  return bytes;
}

}  // namespace wl::file
