// Files: existence with attributes, length and binary reading.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/file/file.h"
#include "temp_folder_test.h"

namespace wl::file {
namespace {

using FileTest = TempFolderTest;

// A regular file has the archive bit, a name beginning with a dot has the hidden bit, and a
// directory has the directory bit. A missing or empty path gives kInvalidFileAttributes, and
// FileExists is false for a directory.
TEST_F(FileTest, AttributesOfFilesAndDirectories) {
  const std::string plain = Write("plain.bin", "abc");
  const std::string hidden = Write(".hidden", "x");
  EXPECT_EQ(GetFileAttributesA(plain) & kAttributeArchive, kAttributeArchive);
  EXPECT_EQ(GetFileAttributesA(hidden) & kAttributeHidden, kAttributeHidden);
  EXPECT_EQ(GetFileAttributesA(dir_.string()) & kAttributeDirectory, kAttributeDirectory);
  EXPECT_EQ(GetFileAttributesA((dir_ / "missing").string()), kInvalidFileAttributes);
  EXPECT_EQ(GetFileAttributesA(""), kInvalidFileAttributes);
  EXPECT_TRUE(FileExists(plain));
  EXPECT_TRUE(FileExists(hidden)) << "hidden files count";
  EXPECT_FALSE(FileExists(dir_.string())) << "a directory is no file";
  ::chmod(plain.c_str(), 0444);
  EXPECT_TRUE(FileExists(plain)) << "read-only files count";
  // The read-only bit is checked only when the test is not running as root.
  if (::geteuid() != 0) { EXPECT_EQ(GetFileAttributesA(plain) & kAttributeReadOnly, kAttributeReadOnly); }
}

TEST_F(FileTest, LengthAndBinaryRead) {
  // The content starts with a NUL byte, so the two-argument string constructor is needed to keep
  // all five bytes.
  const std::string path = Write("data.bin", std::string("\0\1\2\3\4", 5));
  EXPECT_EQ(FileLen(path), 5);
  EXPECT_EQ(FileLen((dir_ / "missing").string()), -1);
  BinaryFile file;
  ASSERT_TRUE(file.OpenForRead(path));
  EXPECT_EQ(file.Length(), 5);
  std::vector<std::uint8_t> out(3);
  // Asking for three bytes at offset 3 of a five-byte file returns the two that remain (5 − 3). A
  // negative offset, or a read after Close, returns −1.
  EXPECT_EQ(file.ReadAt(3, out), 2);
  EXPECT_EQ(out[0], 3);
  EXPECT_EQ(file.ReadAt(-1, out), -1);
  file.Close();
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(file.ReadAt(0, out), -1);
  // A directory cannot be opened as a file.
  EXPECT_FALSE(file.OpenForRead(dir_.string()));
  const auto all = ReadAllBytes(path);
  ASSERT_TRUE(all);
  EXPECT_EQ(all->size(), 5u);
  EXPECT_EQ((*all)[4], 4);
  EXPECT_FALSE(ReadAllBytes((dir_ / "missing").string()));
  // An empty file reads as a present but empty buffer, unlike a missing file, which gives no
  // buffer at all.
  const std::string empty = Write("empty.bin", "");
  ASSERT_TRUE(ReadAllBytes(empty));
  EXPECT_TRUE(ReadAllBytes(empty)->empty());
}

}  // namespace
}  // namespace wl::file
