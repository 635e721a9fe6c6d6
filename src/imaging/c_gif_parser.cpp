/*
 * Cuts the first image out of GIF data and rebuilds it in GifFrame as a one-frame GIF: header and
 * global table, the last graphic control block before the image, the image, and a trailer. The
 * platform picture loader then decodes the frame. Without a transparent colour the decoded picture
 * is drawn into the image. With one, the frame's colour table becomes a grey ramp, and
 * GifFrameToDib maps each decoded index to its colour from the table in GifSource. GifSource and
 * GifFrame hold data only while a load runs.
 */
#include "imaging/c_gif_parser.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string>

#include "imaging/mdl_gdi.h"
#include "platform/gdi/gdi.h"

namespace wl::imaging {

namespace {

constexpr std::uint8_t kExtension = 0x21;
constexpr std::uint8_t kImageDescriptor = 0x2C;
constexpr std::uint8_t kTrailer = 0x3B;
constexpr std::uint8_t kApplicationLabel = 0xFF;
constexpr std::uint8_t kGraphicControlLabel = 0xF9;
constexpr std::int64_t kGraphicControlLength = 8;

bool HasGifSignature(std::span<const std::uint8_t> first6) {
  std::string text(first6.begin(), first6.end());
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text == "gif89a" || text == "gif87a";
}

// The low three bits n give a table of 2^(n+1) colours; packed 0x87 gives 256 entries.
std::int32_t TableEntries(std::uint8_t packed) { return 1 << ((packed & 7) + 1); }

}  // namespace

bool cGIFparser::LoadStream(std::span<const std::uint8_t> inStream, cBitmap32& cHost, std::int32_t streamOffset,
                            std::int32_t streamLength) {
  if (!RangeInside(inStream, streamOffset, streamLength)) return false;
  GifSource = BoundedView(inStream.subspan(static_cast<std::size_t>(streamOffset), static_cast<std::size_t>(streamLength)));
  const bool result = BuildSingleFrameGif(cHost);
  GifSource = {};
  return result;
}

void cGIFparser::SkipSubBlocks(std::int64_t& position) const {
  while (GifSource.U8(position) != 0) position += GifSource.U8(position) + 1;
  ++position;
}

bool cGIFparser::BuildSingleFrameGif(cBitmap32& cHost) {
  // Fewer than six bytes cannot carry the signature: not a GIF.
  if (GifSource.size() < 6 || !HasGifSignature(GifSource.Sub(0, 6))) return false;
  bool result = false;
  try {
    const std::uint8_t screenPacked = GifSource.U8(10);
    // The global table follows the 13 bytes of header and screen descriptor, at 3 bytes an entry,
    // so 256 entries put the first block at 781.
    std::int32_t entries = (screenPacked & 0x80) != 0 ? TableEntries(screenPacked) : 0;
    const std::int64_t headerLength = 13 + 3 * std::int64_t{entries};

    std::int64_t p = headerLength;
    std::int64_t controlStart = -1;
    bool transparency = false;
    std::int32_t transparentIndex = -1;
    std::int64_t imageStart = 0;
    std::int64_t imageEnd = 0;
    bool localTable = false;
    for (bool walking = true; walking;) {
      const std::uint8_t block = GifSource.U8(p);
      if (block == 0) {
        ++p;
      } else if (block == kExtension) {
        ++p;
        const std::uint8_t label = GifSource.U8(p);
        if (label == kApplicationLabel) {
          // p is at the label, followed by the block's size byte. Both are skipped along with the
          // fixed data, leaving p at the sub-blocks.
          p += GifSource.U8(p + 1) + 2;
          SkipSubBlocks(p);
        } else if (label == kGraphicControlLabel) {
          // From the label, p + 2 is the packed field whose low bit flags transparency, and p + 5
          // is the transparent index. The 7 bytes skipped plus the introducer make
          // kGraphicControlLength. A later control block replaces an earlier one.
          transparency = (GifSource.U8(p + 2) & 1) != 0;
          if (transparency) transparentIndex = GifSource.U8(p + 5);
          controlStart = p - 1;
          p += 7;
        } else {
          ++p;
          SkipSubBlocks(p);
        }
      } else if (block == kImageDescriptor) {
        imageStart = p;
        // The packed field lies 9 bytes after the separator. A local table replaces the global
        // entry count from here on.
        p += 9;
        const std::uint8_t packed = GifSource.U8(p);
        if ((packed & 0x80) != 0) {
          entries = TableEntries(packed);
          p += 3 * std::int64_t{entries};
          localTable = true;
        }
        // Past the packed field and the LZW code size byte come the sub-blocks. imageEnd is their
        // terminator, and the walk stops at this first image.
        p += 2;
        SkipSubBlocks(p);
        imageEnd = p - 1;
        if (imageEnd - imageStart < 3) return false;
        walking = false;
      } else {
        // Any other block, the trailer included, means no GIF this reader accepts.
        return false;
      }
    }
    if (entries == 0) return false;

    const std::int64_t g = controlStart >= 0 ? kGraphicControlLength : 0;
    const std::int64_t imageLength = imageEnd - imageStart + 1;
    const auto header = GifSource.Sub(0, headerLength);
    const auto image = GifSource.Sub(imageStart, imageLength);
    GifFrame.assign(header.begin(), header.end());
    if (g != 0) {
      const auto control = GifSource.Sub(controlStart, kGraphicControlLength);
      GifFrame.insert(GifFrame.end(), control.begin(), control.end());
    }
    GifFrame.insert(GifFrame.end(), image.begin(), image.end());
    GifFrame.push_back(kTrailer);
    // The platform's decoder matches the signature exactly; the test above did not.
    for (std::size_t i = 0; i < 3; ++i) GifFrame[i] = static_cast<std::uint8_t>(std::toupper(GifFrame[i]));
    GifFrame[5] = static_cast<std::uint8_t>(std::tolower(GifFrame[5]));
    // at is where the image descriptor starts in the frame. Its left and top are zeroed, and its
    // width and height are copied over the screen size at 6, so the frame's screen is exactly the
    // image.
    const auto at = static_cast<std::size_t>(headerLength + g);
    std::fill_n(GifFrame.begin() + static_cast<std::ptrdiff_t>(at) + 1, 4, 0);
    std::copy_n(GifFrame.begin() + static_cast<std::ptrdiff_t>(at) + 5, 4, GifFrame.begin() + 6);

    std::int64_t tableInSource = 13;
    if (transparency) {
      // The ramp goes where the frame's table lies: globally at 13, or locally 10 bytes past the
      // descriptor's start. tableInSource keeps the original colours for GifFrameToDib.
      std::size_t tableInFrame = 13;
      if (localTable) {
        tableInFrame = at + 10;
        tableInSource = imageStart + 10;
      }
      for (std::int32_t i = 0; i < entries; ++i) {
        std::fill_n(GifFrame.begin() + static_cast<std::ptrdiff_t>(tableInFrame) + 3 * i, 3, static_cast<std::uint8_t>(i));
      }
    } else {
      transparentIndex = -1;
      if (localTable) tableInSource = imageStart + 10;
    }
    result = GifFrameToDib(transparentIndex, tableInSource, entries, cHost);
  } catch (const SourceOutOfRange&) {
    // The data began as a GIF but broke off or broke a rule, so the image is emptied and true is
    // returned.
    cHost.DestroyDIB();
    result = true;
  }
  GifFrame.clear();
  return result;
}

bool cGIFparser::GifFrameToDib(std::int32_t transparentIndex, std::int64_t tablePosition, std::int32_t tableEntries,
                               cBitmap32& cHost) {
  const auto picture = mdlGDI::PictureFromBytes(GifFrame, 0, static_cast<std::int32_t>(GifFrame.size()));
  if (picture == nullptr) return false;
  gdi::BitmapDescription description;
  if (gdi::GetObjectA(picture->Handle(), description) == 0 || description.bmBits == nullptr) return false;
  const std::int32_t w = description.bmWidth;
  const std::int32_t h = description.bmHeight;
  const std::int32_t b = description.bmBitsPixel;
  // An image size the host refuses is handled like data that broke off: BuildSingleFrameGif
  // empties the image and returns true.
  if (!cHost.InitializeDIB(w, h)) throw SourceOutOfRange{};

  if (transparentIndex == -1) {
    gdi::DeviceContext* dc = cHost.LoadDIBinDC(true);
    picture->Render(dc, 0, 0, w, h, 0, picture->Height(), picture->Width(), -picture->Height(), nullptr);
    cHost.LoadDIBinDC(false);
  } else {
    // Only palette bitmaps carry the indexes; an index beyond the colour
    // table has no colour and breaks the file like data that end early.
    if (b != 1 && b != 2 && b != 4 && b != 8) throw SourceOutOfRange{};
    const auto rowBytes = mdlGDI::RowBytesAligned(static_cast<std::uint8_t>(b), w);
    if (!rowBytes) throw SourceOutOfRange{};
    const auto* bitmap = static_cast<const gdi::Bitmap*>(picture->Handle());
    const BoundedView bits(bitmap->Bits());
    const auto table = GifSource.Sub(tablePosition, 3 * std::int64_t{tableEntries});
    // The opaque pixel word of each table entry, blue first.
    std::array<std::uint32_t, 256> words{};
    for (std::size_t i = 0; i < words.size() && i < static_cast<std::size_t>(tableEntries); ++i) {
      const std::uint8_t* colour = table.data() + 3 * i;
      // GIF stores red, green, blue, while the word puts blue in the low byte and 255 in the top;
      // (0x10, 0x20, 0x30) becomes 0xFF102030.
      words[i] = std::uint32_t{colour[2]} | std::uint32_t{colour[1]} << 8 | std::uint32_t{colour[0]} << 16 | 0xFF000000U;
    }
    const std::uint32_t mask = (1u << b) - 1;
    const std::span<std::uint8_t> pixels = cHost.Pixels();
    const auto scan = static_cast<std::size_t>(cHost.ScanWidth());
    for (std::int32_t y = 0; y < h; ++y) {
      const auto row = bits.Sub(std::int64_t{y} * *rowBytes, *rowBytes);
      std::uint8_t* out = pixels.data() + static_cast<std::size_t>(y) * scan;
      if (b == 8) {
        // One index a byte, the common case, without the shifts.
        for (std::int32_t x = 0; x < w; ++x, out += 4) {
          const std::uint8_t i = row[static_cast<std::size_t>(x)];
          // Transparent pixels are skipped and keep what InitializeDIB left there.
          if (i == transparentIndex) continue;
          if (i >= tableEntries) throw SourceOutOfRange{};
          std::memcpy(out, &words[i], 4);
        }
        continue;
      }
      std::size_t k = 0;
      // Indexes of b bits are packed highest first. With b = 4, s runs 4 then 0, and k moves to
      // the next byte after the low nibble.
      int s = 8 - b;
      for (std::int32_t x = 0; x < w; ++x, out += 4) {
        const auto i = static_cast<std::int32_t>((row[k] >> s) & mask);
        if (i != transparentIndex) {
          if (i >= tableEntries) throw SourceOutOfRange{};
          std::memcpy(out, &words[static_cast<std::size_t>(i)], 4);
        }
        if (s > 0) {
          s -= b;
        } else {
          s = 8 - b;
          ++k;
        }
      }
    }
    cHost.SetAlpha(true);
  }
  cHost.SetImageType(ImageTypeGif);
  return true;
}

}  // namespace wl::imaging
