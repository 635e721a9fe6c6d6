// Device-independent bitmaps: sections, device bitmaps from DIB bits, and
// copies of scan lines in and out.
#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/gdi/dib_format.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/raster.h"

namespace wl::gdi {

namespace {

// Counts the table entries a header carries: none above 8 bits per pixel, 2^bits when biClrUsed is
// 0, else biClrUsed capped at 2^bits, so 4 bits with biClrUsed 20 gives 16.
std::size_t ColoursUsed(const BitmapInfoHeader& h) {
  if (h.biBitCount > 8) return 0;
  const std::size_t full = std::size_t{1} << h.biBitCount;
  return h.biClrUsed == 0 ? full : std::min<std::size_t>(h.biClrUsed, full);
}

// Copies the band into a 32-bit bitmap: bottom-up bands align with the
// bitmap's bottom, top-down ones with its top.
void CopyIntoBitmap(Bitmap& bitmap, const DibRows& source) {
  // Only the narrower width is copied; columns past the band's width keep their pixels.
  const std::int32_t count = std::min(bitmap.Width(), source.Width());
  std::vector<std::uint32_t> words(static_cast<std::size_t>(count));
  for (std::int32_t y = 0; y < bitmap.Height(); ++y) {
    // Bottom-up, a band 10 rows high into a bitmap 4 high maps y 0 to source row 6, so the band's
    // last four rows fill the bitmap; rows with no band row are skipped.
    const std::int64_t sourceRow = source.TopDown() ? y : std::int64_t{source.Height()} - bitmap.Height() + y;
    if (sourceRow < 0 || sourceRow >= source.Height()) continue;
    // A bottom-up band stores its bottom visual row first in memory, so visual row r is memory row
    // Height - 1 - r.
    const std::int64_t k = source.TopDown() ? sourceRow : source.Height() - 1 - sourceRow;
    source.Format().DecodeRow(source.MemoryRow(k), 0, count, words.data());
    std::uint8_t* out = bitmap.Row(y).data();
    for (std::int32_t x = 0; x < count; ++x) raster::StoreWord(out + std::size_t(x) * 4, words[std::size_t(x)]);
  }
}

// biHeight comes out positive, the bottom-up form, whatever the bitmap's own row order.
void DescribeBitmap(const Bitmap& bitmap, BitmapInfoHeader& h) {
  h.biSize = sizeof(BitmapInfoHeader);
  h.biWidth = bitmap.Width();
  h.biHeight = bitmap.Height();
  h.biPlanes = 1;
  h.biBitCount = bitmap.BitsPerPixel();
  h.biCompression = static_cast<std::uint32_t>(Compression::Rgb);
  h.biSizeImage = static_cast<std::uint32_t>(bitmap.Stride() * static_cast<std::size_t>(bitmap.Height()));
}

void FillColourTable(const Bitmap& bitmap, BitmapInfo& info) {
  const auto& palette = bitmap.Palette();
  for (std::size_t i = 0; i < palette.size() && i < info.bmiColors.size(); ++i) info.bmiColors[i] = palette[i];
}

std::unique_ptr<Bitmap> CreateSection(const BitmapInfo* info, std::uint32_t usage, std::uint8_t** bits,
                                      Bitmap::Contents contents) {
  // *bits is cleared first so every failure leaves it null; only RGB usage and uncompressed
  // headers are accepted.
  if (bits != nullptr) *bits = nullptr;
  if (info == nullptr || usage != kDibRgbColors) return nullptr;
  const BitmapInfoHeader& h = info->bmiHeader;
  if (static_cast<Compression>(h.biCompression) != Compression::Rgb) return nullptr;
  // INT32_MIN is refused because its height cannot be negated in 32 bits; a negative height means
  // top-down rows.
  if (h.biHeight == 0 || h.biHeight == std::numeric_limits<std::int32_t>::min()) return nullptr;
  const bool topDown = h.biHeight < 0;
  auto bitmap = Bitmap::Create(h.biWidth, topDown ? -h.biHeight : h.biHeight, h.biBitCount, topDown, true, contents);
  if (bitmap == nullptr) return nullptr;
  const std::size_t used = ColoursUsed(h);
  // Reads ColoursUsed(h) entries from the caller's colour table.
  for (std::size_t i = 0; i < used; ++i) bitmap->Palette()[i] = info->bmiColors[i];
  if (bits != nullptr) *bits = bitmap->Bits().data();
  return bitmap;
}

}  // namespace

std::unique_ptr<Bitmap> CreateDIBSection(const DeviceContext* /*dc*/, const BitmapInfo* info, std::uint32_t usage,
                                         std::uint8_t** bits) {
  // Pixels start zeroed; the ForOverwrite form below leaves them uninitialised.
  return CreateSection(info, usage, bits, Bitmap::Contents::Zeroed);
}

std::unique_ptr<Bitmap> CreateDIBSectionForOverwrite(const DeviceContext* /*dc*/, const BitmapInfo* info,
                                                     std::uint32_t usage, std::uint8_t** bits) {
  return CreateSection(info, usage, bits, Bitmap::Contents::Uninitialised);
}

std::unique_ptr<Bitmap> CreateDIBitmap(const DeviceContext* /*dc*/, const BitmapInfoHeader* header,
                                       std::uint32_t init, std::span<const std::uint8_t> bits, const BitmapInfo* info,
                                       std::uint32_t usage) {
  // The result is always a 32-bit bitmap of the header's size, whatever its biBitCount; kCbmInit
  // adds pixels decoded from bits as info describes them.
  if (header == nullptr || header->biHeight == std::numeric_limits<std::int32_t>::min()) return nullptr;
  const std::int32_t height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  std::optional<DibRows> source;
  if ((init & kCbmInit) != 0) {
    if (info == nullptr || usage != kDibRgbColors) return nullptr;
    const std::int32_t sourceHeight = info->bmiHeader.biHeight;
    if (sourceHeight == std::numeric_limits<std::int32_t>::min()) return nullptr;
    source = DibRows::Describe(*info, bits, sourceHeight < 0 ? -std::int64_t{sourceHeight} : sourceHeight);
    // An empty result from Describe fails the whole call.
    if (!source) return nullptr;
  }
  auto bitmap = Bitmap::Create(header->biWidth, height, 32, true, false);
  if (bitmap == nullptr) return nullptr;
  if (source) CopyIntoBitmap(*bitmap, *source);
  return bitmap;
}

int GetDIBits(const DeviceContext* /*dc*/, const Bitmap* bitmap, std::uint32_t startScan, std::uint32_t lines,
              std::span<std::uint8_t> out, BitmapInfo& info, std::uint32_t usage) {
  if (bitmap == nullptr || usage != kDibRgbColors) return 0;
  BitmapInfoHeader& h = info.bmiHeader;
  // An empty out is a query: biBitCount 0 asks for the bitmap's own header, and any other depth
  // asks for biSizeImage at that depth. The colour table is filled only when the depths match, and
  // the bitmap's height is returned.
  if (out.empty()) {
    if (h.biBitCount == 0) {
      DescribeBitmap(*bitmap, h);
    } else {
      h.biSizeImage = static_cast<std::uint32_t>(raster::StrideFor(bitmap->Width(), h.biBitCount) *
                                                 static_cast<std::uint64_t>(bitmap->Height()));
    }
    if (h.biBitCount == bitmap->BitsPerPixel()) FillColourTable(*bitmap, info);
    return bitmap->Height();
  }
  // Pixels are only written as uncompressed 32 or 24 bits.
  if (static_cast<Compression>(h.biCompression) != Compression::Rgb || (h.biBitCount != 32 && h.biBitCount != 24))
    return 0;
  if (h.biWidth < 1 || h.biHeight == 0 || h.biHeight == std::numeric_limits<std::int32_t>::min()) return 0;
  const bool topDown = h.biHeight < 0;
  // startScan counts from the bottom for a positive biHeight, so scan 0 is the bitmap's last row,
  // and from the top for a negative one.
  if (startScan >= static_cast<std::uint32_t>(bitmap->Height())) return 0;
  // lines is clamped to the rows left from startScan, and out must hold that many whole strides or
  // nothing is written.
  const std::uint32_t copied = std::min<std::uint32_t>(lines, static_cast<std::uint32_t>(bitmap->Height()) - startScan);
  if (copied == 0) return 0;
  const std::uint64_t stride = raster::StrideFor(h.biWidth, h.biBitCount);
  if (stride * copied > out.size()) return 0;

  const PixelFormat format = PixelFormat::FromBitmap(*bitmap);
  // Columns past the bitmap's width stay zero from the memset, which also clears the row padding.
  const std::int32_t count = std::min(h.biWidth, bitmap->Width());
  std::vector<std::uint32_t> words(static_cast<std::size_t>(count));
  for (std::uint32_t r = 0; r < copied; ++r) {
    const std::int64_t scan = std::int64_t{startScan} + r;
    const auto y = static_cast<std::int32_t>(topDown ? scan : bitmap->Height() - 1 - scan);
    format.DecodeRow(bitmap->Row(y), 0, count, words.data());
    std::uint8_t* row = out.data() + r * stride;
    std::memset(row, 0, static_cast<std::size_t>(stride));
    for (std::int32_t x = 0; x < count; ++x) {
      const std::uint32_t w = words[static_cast<std::size_t>(x)];
      if (h.biBitCount == 32) {
        raster::StoreWord(row + std::size_t(x) * 4, w);
      } else {
        // 24-bit rows take the blue, green and red bytes from the low end of each word and drop
        // the fourth.
        row[std::size_t(x) * 3] = static_cast<std::uint8_t>(w);
        row[std::size_t(x) * 3 + 1] = static_cast<std::uint8_t>(w >> 8);
        row[std::size_t(x) * 3 + 2] = static_cast<std::uint8_t>(w >> 16);
      }
    }
  }
  // biSizeImage reports the whole image at the absolute biHeight, not just the copied rows,
  // saturated at UINT32_MAX.
  h.biSizeImage = static_cast<std::uint32_t>(std::min<std::uint64_t>(
      stride * static_cast<std::uint64_t>(topDown ? -std::int64_t{h.biHeight} : h.biHeight),
      std::numeric_limits<std::uint32_t>::max()));
  return static_cast<int>(copied);
}

int SetDIBitsToDevice(DeviceContext* dc, std::int32_t xDest, std::int32_t yDest, std::uint32_t width,
                      std::uint32_t height, std::int32_t xSrc, std::int32_t ySrc, std::uint32_t startScan,
                      std::uint32_t lines, std::span<const std::uint8_t> bits, const BitmapInfo& info,
                      std::uint32_t usage) {
  if (dc == nullptr || usage != kDibRgbColors) return 0;
  const std::int32_t infoHeight = info.bmiHeader.biHeight;
  if (infoHeight == 0 || infoHeight == std::numeric_limits<std::int32_t>::min()) return 0;
  const std::int64_t sourceHeight = infoHeight < 0 ? -std::int64_t{infoHeight} : infoHeight;
  // Rows of the band that lie inside the image.
  const std::int64_t band = std::min<std::int64_t>(lines, sourceHeight - std::int64_t{startScan});
  auto source = DibRows::Describe(info, bits, std::max<std::int64_t>(band, 0));
  if (!source) return 0;
  const std::int64_t sourceWidth = source->Width();
  const std::int64_t w = width;
  const std::int64_t h = height;

  // Source rows [rowLo, rowHi) counted from the bottom, columns [colLo, colHi).
  const std::int64_t rowLo = std::max<std::int64_t>({startScan, ySrc, 0});
  const std::int64_t rowHi = std::min<std::int64_t>({std::int64_t{startScan} + band, std::int64_t{ySrc} + h, sourceHeight});
  const std::int64_t colLo = std::max<std::int64_t>(xSrc, 0);
  const std::int64_t colHi = std::min<std::int64_t>(std::int64_t{xSrc} + w, sourceWidth);
  if (band <= 0 || rowLo >= rowHi || colLo >= colHi) return 0;
  // Counts rows from startScan up to the top of the source rectangle or the band: startScan 0,
  // band 10, ySrc 2 and h 4 give 6, counted even when nothing is drawn.
  const int result = static_cast<int>(std::min<std::int64_t>(std::int64_t{ySrc} + h, startScan + band) - startScan);

  Bitmap* target = dc->Target();
  // No drawable target means nothing is drawn, but the rows are still reported.
  if (target == nullptr) return result;
  // Destination column of source column sx is xDest + (sx - xSrc); row of sy is yDest + (h - 1 - (sy - ySrc)).
  const std::int64_t xOffset = std::int64_t{xDest} - xSrc;
  // Clips source columns so their destination columns fall inside [0, target width).
  const std::int64_t sxLo = std::max<std::int64_t>(colLo, -xOffset);
  const std::int64_t sxHi = std::min<std::int64_t>(colHi, target->Width() - xOffset);
  if (sxLo >= sxHi) return result;
  // Source row ySrc, the rectangle's bottom, lands on yDest + h - 1: with yDest 0, h 4 and ySrc 2,
  // rows 2 to 5 land on 3 down to 0.
  const std::int64_t yBase = std::int64_t{yDest} + h - 1 + ySrc;  // destination y = yBase - sy
  const std::size_t count = static_cast<std::size_t>(sxHi - sxLo);
  // Plain 32-bit rows go straight into the target; others through one decoded row.
  const bool plain = source->Format().IsPlainWords();
  std::vector<std::uint32_t> words(plain ? 0 : count);
  for (std::int64_t sy = rowLo; sy < rowHi; ++sy) {
    const std::int64_t y = yBase - sy;
    if (y < 0 || y >= target->Height()) continue;
    const std::int64_t offset = sy - startScan;
    // A top-down band holds its rows top first, so counting from the bottom reverses its memory
    // order; a bottom-up band's memory order already counts from the bottom.
    const std::int64_t k = source->TopDown() ? band - 1 - offset : offset;
    std::uint8_t* out = target->Row(static_cast<std::int32_t>(y)).data() + static_cast<std::size_t>(sxLo + xOffset) * 4;
    if (plain) {
      raster::CopyWords(out, source->MemoryRow(k).data() + static_cast<std::size_t>(sxLo) * 4, count);
      continue;
    }
    // Only the clipped columns are decoded, starting at source column sxLo.
    source->Format().DecodeRow(source->MemoryRow(k), static_cast<std::int32_t>(sxLo), static_cast<std::int32_t>(count),
                               words.data());
    std::memcpy(out, words.data(), count * 4);
  }
  return result;
}

}  // namespace wl::gdi
