// The 32-bit BMP writer: the bytes written, what the BMP reader makes of
// them, the overwrite question, and writes that cannot succeed.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstring>

#include "imaging/c_bitmap32.h"
#include "imaging/c_bmp_parser.h"
#include "imaging/image_types.h"
#include "platform/ui/recording_message_boxes.h"
#include "support/save_test_support.h"

namespace wl::imaging {
namespace {

using test::FillImage;
using test::ReadBytes;
using test::ScratchFolder;

// Reads a little-endian unsigned 32-bit value at byte offset at, and at + 3 must lie inside the
// vector because operator[] does not check. The top byte is widened to uint32 before its shift: a
// uint8_t promotes to int, and 255 << 24 would not fit a signed int.
std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24);
}
// Reads a little-endian 16-bit value at byte offset at, for the two-byte header fields.
std::uint16_t Le16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// Alpha in the low bits of x and y so that rows and columns differ.
void FillPremultiplied(cBitmap32& image, int width, int height) {
  // Alpha is 40 + 20x + 7y cut to 8 bits, and the colour bytes are a / 2, a / 3 and a, none above
  // alpha, so every pixel obeys the premultiplied rule. For x = 1, y = 2 alpha is 74 and the bytes
  // are 37, 24, 74, 74. In wider images the cast wraps: x = 11, y = 0 gives 260, held as 4.
  FillImage(
      image, width, height,
      [](int x, int y) {
        const auto a = static_cast<std::uint8_t>(40 + 20 * x + 7 * y);
        return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(a / 2), static_cast<std::uint8_t>(a / 3),
                                           static_cast<std::uint8_t>(a), a};
      },
      true, ImageTypePremultipliedAlpha);
}

// A 2 x 1 image gives 14 file-header bytes, 40 info-header bytes and 2 x 4 pixel bytes, 62 in all.
TEST(BmpWriterTest, TwoByOneImageGivesTheSixtyTwoByteLayout) {
  cBitmap32 image;
  FillImage(image, 2, 1, [](int x, int) { return std::array<std::uint8_t, 4>{1, 2, 3, std::uint8_t(x ? 255 : 0)}; },
            true, ImageTypePremultipliedAlpha);
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(image.SaveToStream(bytes));
  ASSERT_EQ(bytes.size(), 62u);
  struct Field {
    std::size_t at, size;
    std::uint32_t value;
  };
  // Each entry is offset, width in bytes and expected value. In order they are the 'BM' signature,
  // file size 62, reserved 0, pixel offset 54, info size 40, width 2, height 1, one plane, 32
  // bits, no compression, 8 pixel bytes, and zero resolutions and palette counts.
  const Field fields[] = {{0, 2, 0x4D42}, {2, 4, 62}, {6, 4, 0},  {10, 4, 54}, {14, 4, 40}, {18, 4, 2},
                          {22, 4, 1},     {26, 2, 1}, {28, 2, 32}, {30, 4, 0},  {34, 4, 8},  {38, 4, 0},
                          {42, 4, 0},     {46, 4, 0}, {50, 4, 0}};
  for (const Field& f : fields) {
    // Two-byte fields are read with Le16 and the rest with Le32; the streamed offset names the
    // field that differs.
    EXPECT_EQ(f.size == 2 ? Le16(bytes, f.at) : Le32(bytes, f.at), f.value) << "offset " << f.at;
  }
  // The pixel bytes follow the header exactly as held. The first pixel's colour 1, 2, 3 stays
  // under its zero alpha, so the writer neither clears nor divides colours.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 54, bytes.end()),
            (std::vector<std::uint8_t>{1, 2, 3, 0, 1, 2, 3, 255}));

  // SaveToFile without a prompt must produce the same bytes as SaveToStream.
  ScratchFolder folder("bmp_layout");
  ASSERT_TRUE(image.SaveToFile(folder.File("two.bmp"), false));
  EXPECT_EQ(ReadBytes(folder.File("two.bmp")), bytes) << "the file holds what the byte array holds";
}

// A positive height means rows run bottom-up, and the pixel bytes equal the image's memory, so
// rows are copied in held order without flipping. At 3 pixels x 4 bytes, each row is 12 bytes and
// needs no padding.
TEST(BmpWriterTest, RowsStayBottomUpAsHeld) {
  cBitmap32 image;
  FillPremultiplied(image, 3, 4);
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(image.SaveToStream(bytes));
  EXPECT_EQ(Le32(bytes, 22), 4u) << "positive height";
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 54, bytes.end()), test::PixelBytes(image));
}

// One read-back case: the pixel for every column but the third, the alpha flag and type set before
// writing, and the type and flag the reader should report.
struct ReadBack {
  const char* name;
  std::array<std::uint8_t, 4> pixel;  // blue, green, red, alpha as held
  bool alpha;
  std::int32_t type;
  std::int32_t expectedType;
  bool expectedAlpha;
};

class BmpWriterReadBack : public ::testing::TestWithParam<ReadBack> {};

// Written and read by the BMP reader, pixels as they were and the type the
// alpha analysis gives those pixels.
TEST_P(BmpWriterReadBack, ThroughTheBmpReader) {
  const ReadBack& c = GetParam();
  cBitmap32 image;
  // Column 2 is transparent black in every case, so each image mixes the case's pixel with a
  // zero-alpha one.
  FillImage(image, 5, 3, [&](int x, int) { return x == 2 ? std::array<std::uint8_t, 4>{0, 0, 0, 0} : c.pixel; },
            c.alpha, c.type);
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(image.SaveToStream(bytes));
  cBitmap32 back;
  cBMPparser reader;
  ASSERT_TRUE(reader.LoadStream(bytes, back, 0, static_cast<std::int32_t>(bytes.size())));
  // The written type is not carried through: Png, Gif or StraightAlpha come back as the type the
  // reader's analysis gives. For example, {25, 50, 100, 128} has no colour above its alpha and
  // reads as premultiplied.
  EXPECT_EQ(back.ImageType(), c.expectedType);
  EXPECT_EQ(back.Alpha(), c.expectedAlpha);
  EXPECT_EQ(test::PixelBytes(back), test::PixelBytes(image)) << "colours not multiplied a second time";
}

// The last argument names each instance after the case's name field, giving names such as
// Cases/BmpWriterReadBack.ThroughTheBmpReader/Opaque.
INSTANTIATE_TEST_SUITE_P(
    Cases, BmpWriterReadBack,
    ::testing::Values(ReadBack{"ZeroAlpha", {10, 20, 30, 0}, false, ImageTypeBitmap, ImageTypeBitmap, false},
                      ReadBack{"Premultiplied", {25, 50, 100, 128}, true, ImageTypeStraightAlpha,
                               ImageTypePremultipliedAlpha, true},
                      ReadBack{"Opaque", {200, 100, 50, 255}, true, ImageTypePng, ImageTypePremultipliedAlpha, true},
                      ReadBack{"ColourEqualsAlpha", {1, 1, 1, 1}, true, ImageTypeGif, ImageTypePremultipliedAlpha,
                               true}),
    [](const auto& info) { return std::string(info.param.name); });

// An image with no pixels cannot be saved to a stream or a file, and an empty path fails even for
// a real image. None of these may create a file in the folder.
TEST(BmpWriterTest, NothingToWrite) {
  cBitmap32 empty;
  std::vector<std::uint8_t> bytes{7, 8, 9};
  EXPECT_FALSE(empty.SaveToStream(bytes));
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{7, 8, 9})) << "left as it was";

  ScratchFolder folder("bmp_nothing");
  EXPECT_FALSE(empty.SaveToFile(folder.File("empty.bmp"), false));
  cBitmap32 image;
  FillPremultiplied(image, 2, 2);
  EXPECT_FALSE(image.SaveToFile("", false));
  EXPECT_TRUE(folder.Names().empty());
}

// What the user is asked, and what each answer leaves in the folder.
struct Overwrite {
  const char* name;
  bool exists;
  bool prompt;
  bool withBoxes;
  ui::MessageResult answer;
  bool expectResult;
  bool expectQuestion;
};

class BmpWriterOverwrite : public ::testing::TestWithParam<Overwrite> {};

TEST_P(BmpWriterOverwrite, AnswerDecides) {
  const Overwrite& c = GetParam();
  ScratchFolder folder("bmp_overwrite");
  const std::string path = folder.File("picture.bmp");
  if (c.exists) test::WriteBytes(path, "old picture");
  cBitmap32 image;
  FillPremultiplied(image, 4, 2);
  std::vector<std::uint8_t> expected;
  ASSERT_TRUE(image.SaveToStream(expected));
  ui::RecordingMessageBoxes boxes;
  // The answer is queued in every case but matters only if a question is shown;
  // NoQuestionWithoutPrompt queues No and still expects the write.
  boxes.QueueAnswer(c.answer);

  // Without boxes the third argument is nullptr. With prompt set and a file present, the write is
  // then refused, as NoBoxesCountsAsNo expects.
  EXPECT_EQ(image.SaveToFile(path, c.prompt, c.withBoxes ? &boxes : nullptr), c.expectResult);

  // ASSERT rather than EXPECT, so AllShown()[0] below is not read when no question was recorded.
  ASSERT_EQ(boxes.AllShown().size(), c.expectQuestion ? 1u : 0u);
  if (c.expectQuestion) {
    const auto& shown = boxes.AllShown()[0];
    EXPECT_EQ(shown.text, "Overwrite current file?");
    EXPECT_EQ(shown.title, "Overwrite Confirmation");
    EXPECT_EQ(shown.buttons, ui::MessageButtons::YesNo);
    EXPECT_EQ(shown.icon, ui::MessageIcon::Question);
    EXPECT_EQ(shown.defaultButton, ui::MessageDefaultButton::Second) << "No is the default";
  }
  const auto content = ReadBytes(path);
  // After a refusal the old file must keep its text; no case expects a refusal without an existing
  // file.
  if (c.expectResult) {
    EXPECT_EQ(content, expected);
  } else if (c.exists) {
    EXPECT_EQ(std::string(content.begin(), content.end()), "old picture");
  }
  // Only the target name may remain, so any temporary file used for the write must be gone
  // whatever the answer.
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"picture.bmp"}) << "no temporary file left";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BmpWriterOverwrite,
    ::testing::Values(Overwrite{"Yes", true, true, true, ui::MessageResult::Yes, true, true},
                      Overwrite{"No", true, true, true, ui::MessageResult::No, false, true},
                      Overwrite{"NoBoxesCountsAsNo", true, true, false, ui::MessageResult::Yes, false, false},
                      Overwrite{"NoQuestionWithoutPrompt", true, false, true, ui::MessageResult::No, true, false},
                      Overwrite{"NewFileNeedsNoQuestion", false, true, true, ui::MessageResult::No, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Mode 0444 takes write permission from one file, and a leading dot makes the other a hidden name.
// With prompt false both are still replaced, and no question is shown.
TEST(BmpWriterTest, ReadOnlyAndHiddenFilesReplacedWithoutAQuestion) {
  ScratchFolder folder("bmp_attributes");
  const std::string readOnly = folder.File("locked.bmp");
  const std::string hidden = folder.File(".hidden.bmp");
  test::WriteBytes(readOnly, "old");
  test::WriteBytes(hidden, "old");
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  cBitmap32 image;
  FillPremultiplied(image, 3, 3);
  std::vector<std::uint8_t> expected;
  ASSERT_TRUE(image.SaveToStream(expected));
  ui::RecordingMessageBoxes boxes;
  for (const std::string& path : {readOnly, hidden}) {
    EXPECT_TRUE(image.SaveToFile(path, false, &boxes)) << path;
    EXPECT_EQ(ReadBytes(path), expected) << path;
  }
  EXPECT_TRUE(boxes.AllShown().empty());
  struct stat info {};
  ASSERT_EQ(::stat(readOnly.c_str(), &info), 0);
  // The replaced read-only file has its owner-write bit again, so the new file does not inherit
  // the old 0444 mode.
  EXPECT_NE(info.st_mode & S_IWUSR, 0u) << "the new file is a normal one";
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{".hidden.bmp", "locked.bmp"}));
}

// Writes that cannot succeed: false, the old file as it was, nothing else left.
class BmpWriterFailure : public ::testing::Test {
 protected:
  // The old file holds a short text, so any change made by a failed write shows in
  // ExpectOldFileIntact. The 64 x 64 image is larger than both the 4096-byte size limit and the 12
  // KB disk used below.
  void SetUp() override {
    old_ = folder_.File("old.bmp");
    test::WriteBytes(old_, "the old picture");
    FillPremultiplied(image_, 64, 64);  // 16438 bytes
  }
  // Checks the old text and that old.bmp is the folder's only entry, which also catches a leftover
  // partial or temporary file.
  void ExpectOldFileIntact() {
    const auto content = ReadBytes(old_);
    EXPECT_EQ(std::string(content.begin(), content.end()), "the old picture");
    EXPECT_EQ(folder_.Names(), std::vector<std::string>{"old.bmp"});
  }
  ScratchFolder folder_{"bmp_failure"};
  std::string old_;
  cBitmap32 image_;
};

// Three paths that cannot name a new regular file: an existing directory, a file in a folder that
// does not exist, and a directory with a trailing slash.
TEST_F(BmpWriterFailure, IntoADirectoryOrAMissingFolder) {
  std::filesystem::create_directory(folder_.path() / "sub");
  EXPECT_FALSE(image_.SaveToFile(folder_.File("sub"), false));
  // A failed write to the directory's name must leave nothing inside it.
  EXPECT_TRUE(std::filesystem::is_empty(folder_.path() / "sub"));
  EXPECT_FALSE(image_.SaveToFile(folder_.File("missing/new.bmp"), false));
  EXPECT_FALSE(image_.SaveToFile(folder_.File("sub") + "/", false));
  // sub is removed first because ExpectOldFileIntact requires old.bmp to be the folder's only
  // name.
  std::filesystem::remove(folder_.path() / "sub");
  ExpectOldFileIntact();
}

// As root, permission bits do not stop a write: the child gives up root first.
TEST_F(BmpWriterFailure, FolderWithoutWritePermission) {
  // Mode 0555 removes write permission from the folder, so no entry can be created or renamed in
  // it.
  ASSERT_EQ(::chmod(folder_.path().c_str(), 0555), 0);
  const int code = test::RunInChild([&] {
    // Under root the child switches to non-root ids, group ids first, since a process whose user
    // id is no longer 0 may not change its group ids. A return of 3 reports a failed switch, 1 a
    // save that claimed success, and 0 the expected refusal.
    if (::geteuid() == 0 && (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)) {
      return 3;
    }
    return image_.SaveToFile(old_, false) ? 1 : 0;
  });
  ::chmod(folder_.path().c_str(), 0755);
  EXPECT_EQ(code, 0);
  ExpectOldFileIntact();
}

TEST_F(BmpWriterFailure, FileSizeLimit) {
  const int code = test::RunInChild([&] {
    // SIGXFSZ is ignored so that writing past RLIMIT_FSIZE makes the write call fail with EFBIG
    // instead of killing the child. The 4096-byte limit is set only in the child and is below the
    // 16438 bytes the image needs.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
    return image_.SaveToFile(old_, false) ? 1 : 0;
  });
  EXPECT_EQ(code, 0);
  ExpectOldFileIntact();
}

// A full disk: a 12 KB tmpfs over the folder, in a mount namespace of the child.
TEST_F(BmpWriterFailure, FullDisk) {
  const int code = test::RunInChild([&] {
    // unshare gives the child its own mount namespace, and the recursive private remount of /
    // keeps the tmpfs mount from reaching the parent. Any setup failure returns 4, which the
    // parent turns into a skip.
    if (::unshare(CLONE_NEWNS) != 0) return 4;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 4;
    if (::mount("tmpfs", folder_.path().c_str(), "tmpfs", 0, "size=12k") != 0) return 4;
    // The tmpfs hides the folder's real contents inside the child, so the old file is written
    // again on the small disk before the save.
    test::WriteBytes(old_, "the old picture");
    const bool saved = image_.SaveToFile(old_, false);
    const auto content = ReadBytes(old_);
    const bool intact = std::string(content.begin(), content.end()) == "the old picture";
    return saved ? 1 : (!intact || folder_.Names().size() != 1 ? 2 : 0);
  });
  if (code == 4) GTEST_SKIP() << "no private mount namespace here";
  EXPECT_EQ(code, 0) << "1: reported success, 2: old file changed or a partial file left";
  // The parent's folder was never covered by the tmpfs, so this checks the real old.bmp as well.
  ExpectOldFileIntact();
}

}  // namespace
}  // namespace wl::imaging
