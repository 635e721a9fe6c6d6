#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace wl::file {

// Sets the attributes of an existing file. On this platform only read-only
// is kept in the file itself (no write permission for anyone): normal gives
// the owner write permission back, kAttributeReadOnly takes every write
// permission away. Hidden comes from the name and system does not exist, so
// both are ignored. False when there is no such file or directory, or its
// permissions cannot be changed.
bool SetFileAttributesA(const std::string& path, std::uint32_t attributes);

// Removes a file (not a directory); false when there is none or it cannot be
// removed.
bool DeleteFileA(const std::string& path);

// A file opened for binary writing, created when absent and emptied when
// present; closed by its destructor or Close().
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  bool OpenForWrite(const std::string& path);
  bool IsOpen() const { return fd_ >= 0; }
  // Writes every byte or fails (a full disk, a file-size limit, a closed file).
  // A write that would pass the process's file-size limit writes nothing.
  bool Write(std::span<const std::uint8_t> bytes);
  // False when the data could not be committed to the file.
  bool Close();

 private:
  friend class ReplacingFile;
  int fd_ = -1;
};

// Writes a file under a temporary name in the target's own directory and
// puts it in place of the target (replacing a file of that name, whatever its
// permissions) only when Commit() succeeds. Until then the target is left as
// it was; a writer destroyed without a successful commit removes its
// temporary file. The new file gets the permissions of a newly created one.
class ReplacingFile {
 public:
  ReplacingFile() = default;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  ~ReplacingFile();

  // False when no temporary file can be made beside target.
  bool Begin(const std::string& target);
  bool Write(std::span<const std::uint8_t> bytes) { return file_.Write(bytes); }
  // Flushes, closes and renames the temporary file over the target.
  bool Commit();

 private:
  void Discard();

  OutputFile file_;
  std::string target_;
  std::string temporary_;
};

// Writes bytes as the whole new content of path through a ReplacingFile.
bool ReplaceFileContents(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace wl::file
