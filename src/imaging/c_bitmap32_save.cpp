// Writing the image as an uncompressed 32-bit BMP, to a file or a byte array.
#include <array>
#include <cstring>
#include <limits>
#include <optional>

#include "imaging/c_bitmap32.h"
#include "platform/file/file.h"
#include "platform/file/file_write.h"
#include "platform/ui/message_box.h"

namespace wl::imaging {

namespace {

constexpr std::uint32_t kFileHeaderBytes = 14;
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kPixelDataOffset = kFileHeaderBytes + kInfoHeaderBytes;
using BmpHeader = std::array<std::uint8_t, kPixelDataOffset>;

// W x H x 4, or nothing when it or the whole file's length does not fit a
// signed 32-bit integer.
std::optional<std::uint32_t> PixelByteCount(std::int32_t width, std::int32_t height) {
  const std::int64_t bytes = std::int64_t{width} * height * 4;
  if (bytes < 0 || bytes + kPixelDataOffset > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(bytes);
}

void PutLittleEndian(BmpHeader& header, std::size_t at, std::uint32_t value, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) header[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The file header and the BITMAPINFOHEADER of a bottom-up 32-bit BI_RGB image.
BmpHeader MakeBmpHeader(std::int32_t width, std::int32_t height, std::uint32_t pixelBytes) {
  BmpHeader header{};
  header[0] = 'B';
  header[1] = 'M';
  PutLittleEndian(header, 2, pixelBytes + kPixelDataOffset, 4);
  PutLittleEndian(header, 10, kPixelDataOffset, 4);
  PutLittleEndian(header, 14, kInfoHeaderBytes, 4);
  PutLittleEndian(header, 18, static_cast<std::uint32_t>(width), 4);
  PutLittleEndian(header, 22, static_cast<std::uint32_t>(height), 4);
  PutLittleEndian(header, 26, 1, 2);
  PutLittleEndian(header, 28, 32, 2);
  PutLittleEndian(header, 34, pixelBytes, 4);
  return header;
}

bool UserAllowsOverwrite(ui::MessageBoxes* messageBoxes) {
  if (messageBoxes == nullptr) return false;
  return messageBoxes->ShowWithDefault("Overwrite current file?", ui::MessageButtons::YesNo,
                                       ui::MessageIcon::Question, "Overwrite Confirmation",
                                       ui::MessageDefaultButton::Second) == ui::MessageResult::Yes;
}

}  // namespace

// The old file is not deleted first: the new one is written beside it and
// renamed over it once complete, so a failed write leaves the old picture
// (read-only or hidden alike) as it was.
bool cBitmap32::SaveToFile(const std::string& FileName, bool PromptOverwrite, ui::MessageBoxes* messageBoxes) const {
  if (FileName.empty() || Handle() == nullptr) return false;
  if (PromptOverwrite && file::FileExists(FileName) && !UserAllowsOverwrite(messageBoxes)) return false;
  const auto pixelBytes = PixelByteCount(DibWidth_, DibHeight_);
  if (!pixelBytes) return false;
  const BmpHeader header = MakeBmpHeader(DibWidth_, DibHeight_, *pixelBytes);
  file::ReplacingFile out;
  return out.Begin(FileName) && out.Write(header) && out.Write(Pixels().first(*pixelBytes)) && out.Commit();
}

bool cBitmap32::SaveToStream(std::vector<std::uint8_t>& outStream) const {
  if (Handle() == nullptr) return false;
  const auto pixelBytes = PixelByteCount(DibWidth_, DibHeight_);
  if (!pixelBytes) {
    outStream.clear();
    return false;
  }
  const BmpHeader header = MakeBmpHeader(DibWidth_, DibHeight_, *pixelBytes);
  outStream.assign(std::size_t{*pixelBytes} + kPixelDataOffset, 0);
  std::memcpy(outStream.data(), header.data(), header.size());
  if (*pixelBytes > 0) std::memcpy(outStream.data() + kPixelDataOffset, DibBits_, *pixelBytes);
  return true;
}

}  // namespace wl::imaging
