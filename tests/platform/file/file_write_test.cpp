// Files: attributes, deletion, and replacing a file only once the new
// content is complete.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/file/file.h"
#include "temp_folder_test.h"
#include "platform/file/file_write.h"

namespace wl::file {
namespace {

// Adds to the temporary-folder fixture a reader for a whole file and a count of the folder's
// entries. The count shows whether a temporary file was left behind.
class FileWriteTest : public TempFolderTest {
 protected:
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::size_t Entries() const {
    // The iterator is not recursive, so files inside a subfolder are not counted.
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir_), {}));
  }
};

// The normal attribute clears read-only but not hidden, because hidden comes from the leading dot
// of the name. Setting attributes on a missing or empty path fails.
TEST_F(FileWriteTest, ReadOnlyAndNormalAttributes) {
  const std::string path = Write("a.bin", "x");
  ASSERT_TRUE(SetFileAttributesA(path, kAttributeReadOnly));
  EXPECT_EQ(GetFileAttributesA(path) & kAttributeReadOnly, kAttributeReadOnly) << "also for root";
  ASSERT_TRUE(SetFileAttributesA(path, kAttributeNormal));
  EXPECT_EQ(GetFileAttributesA(path) & kAttributeReadOnly, 0u);
  const std::string hidden = Write(".h", "x");
  ASSERT_TRUE(SetFileAttributesA(hidden, kAttributeNormal));
  EXPECT_EQ(GetFileAttributesA(hidden) & kAttributeHidden, kAttributeHidden) << "hidden is the name's";
  EXPECT_FALSE(SetFileAttributesA((dir_ / "missing").string(), kAttributeNormal));
  EXPECT_FALSE(SetFileAttributesA("", kAttributeNormal));
}

// Deleting succeeds once per file and refuses a directory, which stays in place.
TEST_F(FileWriteTest, DeleteRemovesFilesOnly) {
  const std::string path = Write("a.bin", "x");
  std::filesystem::create_directory(dir_ / "sub");
  EXPECT_TRUE(DeleteFileA(path));
  EXPECT_FALSE(FileExists(path));
  EXPECT_FALSE(DeleteFileA(path));
  EXPECT_FALSE(DeleteFileA((dir_ / "sub").string()));
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "sub"));
}

// Opening for write truncates, so the 16 old bytes become the 3 written. Writing after Close
// fails, as does opening a path whose folder does not exist.
TEST_F(FileWriteTest, OutputFileCreatesAndEmpties) {
  const std::string path = Write("a.bin", "long old content");
  OutputFile out;
  ASSERT_TRUE(out.OpenForWrite(path));
  const std::uint8_t bytes[] = {'n', 'e', 'w'};
  EXPECT_TRUE(out.Write(bytes));
  EXPECT_TRUE(out.Close());
  EXPECT_FALSE(out.Write(bytes)) << "closed";
  EXPECT_EQ(Read(path), "new");
  EXPECT_FALSE(out.OpenForWrite((dir_ / "missing" / "x").string()));
}

// While a ReplacingFile is open, its content goes to a second entry in the same folder and the
// target keeps its old bytes. Leaving the scope without a commit deletes that entry and leaves the
// target as it was.
TEST_F(FileWriteTest, ReplacingFileTouchesTheTargetOnlyAtCommit) {
  const std::string path = Write("picture.bmp", "old");
  {
    ReplacingFile file;
    ASSERT_TRUE(file.Begin(path));
    const std::uint8_t bytes[] = {'n', 'e', 'w'};
    ASSERT_TRUE(file.Write(bytes));
    EXPECT_EQ(Read(path), "old") << "not yet";
    EXPECT_EQ(Entries(), 2u) << "the temporary file lies beside the target";
  }
  EXPECT_EQ(Read(path), "old") << "abandoned without commit";
  EXPECT_EQ(Entries(), 1u) << "and its temporary file removed";

  ::chmod(path.c_str(), 0444);
  const std::uint8_t bytes[] = {'n', 'e', 'w'};
  // The target is read-only, yet the replacement succeeds, and the file left behind does not carry
  // the read-only bit.
  EXPECT_TRUE(ReplaceFileContents(path, bytes));
  EXPECT_EQ(Read(path), "new");
  EXPECT_EQ(GetFileAttributesA(path) & kAttributeReadOnly, 0u) << "a newly created file";
  EXPECT_EQ(Entries(), 1u);
}

// Each refused target (a directory, a path in a missing folder, an empty path, or a path ending in
// a slash) must leave the folder with its one entry and the subfolder empty.
TEST_F(FileWriteTest, ReplacingFileRefusesWhatItCannotReplace) {
  std::filesystem::create_directory(dir_ / "sub");
  const std::uint8_t bytes[] = {1};
  EXPECT_FALSE(ReplaceFileContents((dir_ / "sub").string(), bytes)) << "a directory";
  EXPECT_FALSE(ReplaceFileContents((dir_ / "missing" / "x").string(), bytes));
  EXPECT_FALSE(ReplaceFileContents("", bytes));
  EXPECT_FALSE(ReplaceFileContents((dir_ / "sub").string() + "/", bytes));
  EXPECT_EQ(Entries(), 1u);
  EXPECT_TRUE(std::filesystem::is_empty(dir_ / "sub"));
}

// Under a file-size limit a write that would pass it fails as a whole: the
// program goes on, the old file stays and no temporary file is left behind.
// The limit is set in a child process, which cannot raise it again.
TEST_F(FileWriteTest, AWriteBeyondTheFileSizeLimitFailsCleanly) {
  const std::string path = Write("picture.bmp", "old");
  // The 17-byte write passes the limit by one byte, while the 16-byte write meets it exactly and
  // must succeed.
  constexpr rlim_t kLimit = 16;
  const auto writeUnderTheLimit = [&] {
    // Soft and hard limits are both lowered inside the EXPECT_EXIT child only, so the parent can
    // still write freely afterwards.
    const rlimit limit{kLimit, kLimit};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const std::vector<std::uint8_t> bytes(kLimit + 1, 'x');
    const bool tooLong = ReplaceFileContents(path, bytes);
    const bool atTheLimit = ReplaceFileContents((dir_ / "exact.bmp").string(), std::span(bytes).first(kLimit));
    // The exit code is 0 only if the oversized write failed and the exact-size write succeeded.
    std::_Exit(!tooLong && atTheLimit ? 0 : 1);
  };
  EXPECT_EXIT(writeUnderTheLimit(), ::testing::ExitedWithCode(0), "");
  // The parent sees what the child left on disk: the old target unchanged, the exact-size file
  // written in full, and only these two entries in the folder.
  EXPECT_EQ(Read(path), "old");
  EXPECT_EQ(Read((dir_ / "exact.bmp").string()), std::string(kLimit, 'x'));
  EXPECT_EQ(Entries(), 2u) << "no temporary file left";
}

}  // namespace
}  // namespace wl::file
