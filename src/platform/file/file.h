#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace wl::file {

// File attribute bits as the platform reports them.
inline constexpr std::uint32_t kAttributeReadOnly = 0x01;
inline constexpr std::uint32_t kAttributeHidden = 0x02;
inline constexpr std::uint32_t kAttributeSystem = 0x04;
inline constexpr std::uint32_t kAttributeDirectory = 0x10;
inline constexpr std::uint32_t kAttributeArchive = 0x20;
inline constexpr std::uint32_t kAttributeNormal = 0x80;
inline constexpr std::uint32_t kInvalidFileAttributes = 0xFFFFFFFFu;

// The attributes of the file or directory at path, kInvalidFileAttributes
// when there is none. A name whose last part starts with a dot is hidden; a
// file without write permission for anyone, or one the user cannot write, is
// read-only; every other file is archive.
std::uint32_t GetFileAttributesA(const std::string& path);

// True when path names an existing file (not a directory), whatever its
// attributes (archive, system, hidden and read-only files included).
bool FileExists(const std::string& path);

// The length of the file in bytes, -1 when it does not exist or is not a file.
std::int64_t FileLen(const std::string& path);

// Files bigger than this are not read whole.
inline constexpr std::int64_t kMaxReadBytes = std::int64_t{1} << 30;

// A file opened for binary reading; closed by its destructor or Close().
class BinaryFile {
 public:
  BinaryFile() = default;
  BinaryFile(const BinaryFile&) = delete;
  BinaryFile& operator=(const BinaryFile&) = delete;
  BinaryFile(BinaryFile&& other) noexcept;
  BinaryFile& operator=(BinaryFile&& other) noexcept;
  ~BinaryFile();

  // False when the file cannot be opened for reading (it stays closed).
  bool OpenForRead(const std::string& path);
  bool IsOpen() const { return fd_ >= 0; }
  // The open file's length, -1 when closed.
  std::int64_t Length() const;
  // Reads up to out.size() bytes at offset; the count read, -1 on failure.
  std::int64_t ReadAt(std::int64_t offset, std::span<std::uint8_t> out) const;
  void Close();

 private:
  int fd_ = -1;
};

// Every byte of the file; nullopt when it cannot be read or is longer than
// kMaxReadBytes.
std::optional<std::vector<std::uint8_t>> ReadAllBytes(const std::string& path);

}  // namespace wl::file
