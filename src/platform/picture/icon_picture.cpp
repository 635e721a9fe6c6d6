/*
 * Turns the bytes of an ICO or CUR file into an Icon. DecodeIconFile checks the directory header.
 * ChooseEntry then reads each 16-byte directory entry through ReadEntry and keeps the bitmap entry
 * nearest 32 x 32. DecodeEntry checks that entry's 40-byte header, builds the colour bitmap with
 * CreateDIBitmap and the 1-bit mask with MaskBitmap, and pairs them with a hotspot.
 */
#include "platform/picture/icon_picture.h"

#include <cstdlib>
#include <limits>
#include <optional>

#include "platform/gdi/gdi.h"

namespace wl::gdi {

namespace {

constexpr std::size_t kDirectoryHeader = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::int32_t kWantedSize = 32;
// Largest width or height DecodeEntry accepts, the most a directory byte can give once 0 is read
// as 256.
constexpr std::int32_t kMaxIconSize = 256;

std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at) {
  // Little-endian reads; callers keep at + 1 (or at + 3) inside b.
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
         (std::uint32_t{b[at + 3]} << 24);
}

struct Entry {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t hotspotX = 0;  // planes of an icon
  std::uint16_t hotspotY = 0;  // bit count of an icon
  std::span<const std::uint8_t> image;
};

std::optional<Entry> ReadEntry(std::span<const std::uint8_t> bytes, std::size_t at) {
  Entry e;
  // A width or height byte of 0 stands for 256.
  e.width = bytes[at] == 0 ? 256 : bytes[at];
  e.height = bytes[at + 1] == 0 ? 256 : bytes[at + 1];
  e.hotspotX = U16(bytes, at + 4);
  e.hotspotY = U16(bytes, at + 6);
  const std::uint32_t size = U32(bytes, at + 8);
  const std::uint32_t offset = U32(bytes, at + 12);
  // Compares size with the bytes left after offset instead of adding the two, so a large offset
  // and size cannot wrap; offset 100 and size 50 in a 120-byte file fail.
  if (offset > bytes.size() || size > bytes.size() - offset) return std::nullopt;
  e.image = bytes.subspan(offset, size);
  return e;
}

// The bitmap entry nearest the wanted size; more colours win a tie.
std::optional<Entry> ChooseEntry(std::span<const std::uint8_t> bytes, std::size_t count) {
  std::optional<Entry> best;
  std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
  std::uint16_t bestBits = 0;
  for (std::size_t i = 0; i < count; ++i) {
    auto entry = ReadEntry(bytes, kDirectoryHeader + i * kEntrySize);
    // Only entries that start with a 40-byte bitmap header count, and this also makes the bit
    // count at offset 14 readable.
    if (!entry || entry->image.size() < 40 || U32(entry->image, 0) != 40) continue;  // PNG or damaged
    const std::uint16_t bits = U16(entry->image, 14);
    // Distance from 32 x 32 over both sides: 48 x 48 and 16 x 16 both score 32, so the one with
    // more bits per pixel wins; on equal bits the earlier entry stays.
    const std::int64_t distance = std::abs(entry->width - kWantedSize) + std::abs(entry->height - kWantedSize);
    if (distance < bestDistance || (distance == bestDistance && bits > bestBits)) {
      best = entry;
      bestDistance = distance;
      bestBits = bits;
    }
  }
  return best;
}

// Row bytes padded to a multiple of 4: 1 bit x 20 pixels is 20 bits, rounded to 32, 4 bytes; 24
// bits x 3 pixels is 72, rounded to 96, 12 bytes.
std::int64_t RowBytes(std::int64_t bits, std::int64_t width) { return ((bits * width + 31) & ~31) / 8; }

std::unique_ptr<Bitmap> MaskBitmap(std::span<const std::uint8_t> rows, std::int32_t width, std::int32_t height) {
  auto mask = Bitmap::Create(width, height, 1, false, true);
  if (mask == nullptr) return nullptr;
  mask->Palette() = {RgbQuad{0, 0, 0, 0}, RgbQuad{255, 255, 255, 0}};
  const auto stride = static_cast<std::size_t>(RowBytes(1, width));
  for (std::int32_t k = 0; k < height; ++k) {
    const std::span<std::uint8_t> row = mask->Row(height - 1 - k);  // file rows run bottom-up
    const std::span<const std::uint8_t> source = rows.subspan(static_cast<std::size_t>(k) * stride, stride);
    // Copies the smaller of the file's stride and the bitmap row's length.
    std::copy(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(std::min(stride, row.size())), row.begin());
  }
  return mask;
}

std::unique_ptr<Icon> DecodeEntry(const Entry& entry, bool isIcon) {
  const std::span<const std::uint8_t> image = entry.image;
  // A width above 2^31 - 1 turns negative in the cast and is refused below with the other
  // out-of-range sizes.
  const auto width = static_cast<std::int32_t>(U32(image, 4));
  // The header's height counts the colour rows and the mask rows together, so it is halved; an odd
  // 65 gives 32.
  const auto doubledHeight = static_cast<std::int32_t>(U32(image, 8));
  const std::uint16_t bits = U16(image, 14);
  if (width < 1 || width > kMaxIconSize || doubledHeight < 2 || doubledHeight > 2 * kMaxIconSize) return nullptr;
  // Compression must be 0, so only uncompressed pixels are read.
  if (U32(image, 16) != 0) return nullptr;
  const std::int32_t height = doubledHeight / 2;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return nullptr;

  BitmapInfo info;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biBitCount = bits;
  std::size_t colours = 0;
  if (bits <= 8) {
    const std::uint32_t used = U32(image, 32);
    // A colour count of 0, or more than the bits allow, means the full table: 8 bits with 0 gives
    // 256 entries.
    colours = used == 0 || used > (1u << bits) ? (std::size_t{1} << bits) : used;
    info.bmiHeader.biClrUsed = static_cast<std::uint32_t>(colours);
  }
  const std::size_t tableAt = 40;
  const std::size_t pixelsAt = tableAt + colours * 4;
  const auto colourBytes = static_cast<std::size_t>(RowBytes(bits, width) * height);
  const auto maskBytes = static_cast<std::size_t>(RowBytes(1, width) * height);
  // With width and height at most 256 and bits at most 32, these sizes stay small and the sum
  // cannot wrap; the table, the colour rows and the mask must all lie inside the image.
  if (image.size() < pixelsAt + colourBytes + maskBytes) return nullptr;
  for (std::size_t i = 0; i < colours; ++i) {
    const std::size_t at = tableAt + i * 4;
    // Table entries are blue, green, red, reserved; the reserved byte is set to 0.
    info.bmiColors[i] = RgbQuad{image[at], image[at + 1], image[at + 2], 0};
  }
  auto colour = CreateDIBitmap(nullptr, &info.bmiHeader, kCbmInit, image.subspan(pixelsAt, colourBytes), &info,
                               kDibRgbColors);
  auto mask = MaskBitmap(image.subspan(pixelsAt + colourBytes, maskBytes), width, height);
  if (colour == nullptr || mask == nullptr) return nullptr;
  // Icons take the centre as hotspot; cursors take the directory's values.
  const std::uint32_t hotspotX = isIcon ? width / 2 : entry.hotspotX;
  const std::uint32_t hotspotY = isIcon ? height / 2 : entry.hotspotY;
  return std::make_unique<Icon>(isIcon, hotspotX, hotspotY, std::move(mask), std::move(colour));
}

}  // namespace

std::unique_ptr<Icon> DecodeIconFile(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kDirectoryHeader || U16(bytes, 0) != 0) return nullptr;
  const std::uint16_t type = U16(bytes, 2);
  const std::uint16_t count = U16(bytes, 4);
  // Every directory entry must fit in bytes before ChooseEntry reads them.
  if ((type != 1 && type != 2) || count == 0 || bytes.size() < kDirectoryHeader + count * kEntrySize) return nullptr;
  const std::optional<Entry> entry = ChooseEntry(bytes, count);
  if (!entry) return nullptr;
  return DecodeEntry(*entry, type == 1);
}

}  // namespace wl::gdi
