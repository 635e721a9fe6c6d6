/*
 * Reads icon and cursor files, and icon pictures from the platform, into a cBitmap32. LoadStream
 * reads the 6-byte header and 16-byte directory into entries_, numbered from 1. PreScan settles
 * each entry's bit count from its data and notes PNG entries. SelectBestIconEntry scores entries
 * against the wanted size. The chosen entry goes to the PNG reader or through a device-independent
 * bitmap, with alpha from 32-bit colour data or the 1-bit AND mask. ConvertstdPicTo32bpp builds a
 * one-entry directory over a mask buffer so ApplyIconAlpha serves platform icons too.
 */
#include "imaging/c_ico_parser.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "imaging/c_png_parser.h"
#include "imaging/mdl_gdi.h"
#include "platform/gdi/gdi.h"

namespace wl::imaging {

namespace {

constexpr std::uint16_t kPngMarker = 21060;  // "DR" of "IHDR" where a bitmap header has its bit count
// Stored in wPlanes for an entry read as PNG, where a bitmap entry gets 1.
constexpr std::int16_t kPngPlanes = 255;
constexpr std::array<std::uint8_t, 8> kPngSignature{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::int16_t kTypeIcon = 1;
constexpr std::int16_t kTypeCursor = 2;
// The starting best score; only positive scores below it are chosen in the first pass.
constexpr std::int64_t kNoChoiceYet = 10000;

// Throws SourceOutOfRange for a bit count or width out of range, or when no aligned width results,
// so bad directory values end the load like a read outside the source.
std::int32_t RowBytes(std::int64_t bitCount, std::int64_t width) {
  if (bitCount < 0 || bitCount > 255 || width < std::numeric_limits<std::int32_t>::min() ||
      width > std::numeric_limits<std::int32_t>::max()) {
    throw SourceOutOfRange{};
  }
  const auto bytes = mdlGDI::RowBytesAligned(static_cast<std::uint8_t>(bitCount), static_cast<std::int32_t>(width));
  if (!bytes) throw SourceOutOfRange{};
  return *bytes;
}

std::uint8_t DimensionByte(std::int64_t pixels) { return static_cast<std::uint8_t>(pixels == 256 ? 0 : pixels); }

std::int32_t BigEndian32(const BoundedView& view, std::int64_t at) {
  // PNG header fields are stored big-endian, hence the swap after the read.
  return mdlGDI::SwapByteOrder32(view.I32(at));
}

// The pixel rule with the alpha taken from the source.
void PremultiplyBy(std::uint8_t* pixel, std::uint8_t a) {
  for (int c = 0; c < 3; ++c) pixel[c] = static_cast<std::uint8_t>(pixel[c] * a / 255);
  pixel[3] = a;
}

}  // namespace

std::int32_t cICOparser::IconEntryWidth(std::int32_t index) const {
  const std::uint8_t w = Entry(index).bWidth;
  return w == 0 ? 256 : w;
}

std::int32_t cICOparser::IconEntryHeight(std::int32_t index) const {
  const std::uint8_t h = Entry(index).bHeight;
  return h == 0 ? 256 : h;
}

std::int64_t cICOparser::IconColorBitsSize(std::int32_t index) const {
  return std::int64_t{RowBytes(IconEntryBitCount(index), IconEntryWidth(index))} * IconEntryHeight(index);
}

std::int64_t cICOparser::IconMaskSize(std::int32_t index) const {
  return std::int64_t{RowBytes(1, IconEntryWidth(index))} * IconEntryHeight(index);
}

std::int64_t cICOparser::IconColorBitsOffset(std::int32_t index) const {
  const IconDirEntry& e = Entry(index);
  // The colour bits follow the entry's header, whose size is the first 32-bit value of the entry,
  // plus, for bit counts below 16, a palette of 2^bits four-byte colours. A 4-bit entry at 22 with
  // a 40-byte header has its bits at 22 + 40 + 64 = 126.
  std::int64_t offset = std::int64_t{e.dwImageOffset} + source_.I32(e.dwImageOffset);
  if (e.wBitCount >= 0 && e.wBitCount < 16) offset += (std::int64_t{1} << e.wBitCount) * 4;
  return offset;
}

std::int64_t cICOparser::IconMaskOffset(std::int32_t index) const {
  const IconDirEntry& e = Entry(index);
  return std::int64_t{e.dwImageOffset} + e.dwBytesInRes - IconMaskSize(index);
}

std::int64_t cICOparser::IconPaletteColors(std::int32_t index) const {
  if (IconEntryBitCount(index) >= 9) return 0;
  const IconDirEntry& e = Entry(index);
  // Whatever is not header, colour bits or mask is palette. 744 bytes minus 512 of colour, 128 of
  // mask and a 40-byte header leave 64, so 16 colours. A damaged entry can give a negative count.
  const std::int64_t rest =
      std::int64_t{e.dwBytesInRes} - IconColorBitsSize(index) - IconMaskSize(index) - source_.I32(e.dwImageOffset);
  return rest / 4;  // truncating toward zero, like the integer division it stands for
}

bool cICOparser::ReadHeaderAndDirectory() {
  if (source_.size() < 6) return false;
  reserved_ = source_.I16(0);
  type_ = source_.I16(2);
  count_ = source_.I16(4);
  if (count_ < 1 || reserved_ != 0 || (type_ != kTypeIcon && type_ != kTypeCursor)) return false;
  // The directory must fit before any entry is read. total then adds each entry's byte count
  // through Checked32, and the sum must fit the source too.
  if (6 + 16 * std::int64_t{count_} > source_.size()) return false;
  entries_.assign(static_cast<std::size_t>(count_), {});
  std::int64_t total = 6 + 16 * std::int64_t{count_};
  for (std::int32_t i = 1; i <= count_; ++i) {
    const std::int64_t at = 6 + 16 * std::int64_t{i - 1};
    IconDirEntry& e = Entry(i);
    e.bWidth = source_.U8(at);
    e.bHeight = source_.U8(at + 1);
    e.bColorCount = source_.U8(at + 2);
    e.bReserved = source_.U8(at + 3);
    e.wPlanes = source_.I16(at + 4);
    e.wBitCount = source_.I16(at + 6);
    e.dwBytesInRes = source_.I32(at + 8);
    e.dwImageOffset = source_.I32(at + 12);
    total = Checked32(total + e.dwBytesInRes);
  }
  return total <= source_.size();
}

bool cICOparser::PreScan() {
  bool valid = true;
  for (std::int32_t i = 1; i <= count_; ++i) {
    IconDirEntry& e = Entry(i);
    // wPlanes is reset here and changed by ReadPngIconEntry, so afterwards it differs between
    // bitmap and PNG entries.
    e.wPlanes = 1;
    // Offset 14 of the entry's data is a bitmap header's bit count. In a PNG the same two bytes
    // fall inside the IHDR chunk name, which kPngMarker matches.
    const std::uint16_t w = source_.U16(std::int64_t{e.dwImageOffset} + 14);
    if (w == 0) {
      // Zero keeps the directory's bit count, and an entry with neither is refused.
      if (e.wBitCount == 0) valid = false;
    } else if (w == kPngMarker) {
      valid = ReadPngIconEntry(i);
    } else {
      e.wBitCount = static_cast<std::int16_t>(w);
    }
  }
  return valid;
}

bool cICOparser::ReadPngIconEntry(std::int32_t index) {
  IconDirEntry& e = Entry(index);
  e.wPlanes = kPngPlanes;
  try {
    const std::int64_t at = e.dwImageOffset;
    const auto signature = source_.Sub(at, 8);
    // The PNG signature takes 8 bytes and the first chunk's length 4, so the chunk name sits at
    // 12, width and height at 16 and 20, and bit depth and colour type at 24 and 25.
    const auto chunk = source_.Sub(at + 12, 4);
    if (!std::equal(kPngSignature.begin(), kPngSignature.end(), signature.begin()) ||
        std::memcmp(chunk.data(), "IHDR", 4) != 0) {
      return false;
    }
    const std::int32_t width = BigEndian32(source_, at + 16);
    const std::int32_t height = BigEndian32(source_, at + 20);
    // Sizes over 256 do not fit the directory's byte fields.
    if (width < 1 || width > 256 || height < 1 || height > 256) {
      e.wBitCount = 0;
      return false;
    }
    e.bWidth = DimensionByte(width);
    e.bHeight = DimensionByte(height);
    // The PNG header fills only a bit count the directory left at 0. Depth 16 and colour types 4
    // and 6, which carry alpha, count as 32; type 2 counts as 24; anything else counts as its
    // depth.
    if (e.wBitCount == 0) {
      const std::uint8_t depth = source_.U8(at + 24);
      if (depth == 16) {
        e.wBitCount = 32;
      } else if (depth != 0) {
        const std::uint8_t colourType = source_.U8(at + 25);
        e.wBitCount = colourType == 4 || colourType == 6 ? 32 : colourType == 2 ? 24 : depth;
      }
    }
    return e.wBitCount > 0;
  } catch (const SourceOutOfRange&) {
    // Data that end early refuse only this entry, and a bit count of 0 keeps it out of the first
    // selection pass.
    e.wBitCount = 0;
    return false;
  }
}

std::int32_t cICOparser::SelectBestIconEntry(std::int32_t cx, std::int32_t cy) const {
  const auto count = static_cast<std::int32_t>(entries_.size());
  if (count < 1) return 0;
  if (count == 1) return IconEntryBitCount(1) != 0 ? 1 : 0;
  std::vector<std::int64_t> score(static_cast<std::size_t>(count) + 1, 0);
  std::int64_t best = kNoChoiceYet;
  std::int32_t chosen = 0;
  for (std::int32_t i = 1; i <= count; ++i) {
    const std::int64_t bits = IconEntryBitCount(i);
    if (bits == 0) continue;
    // Distance from the wanted size counts double where the entry is smaller, and bit depth adds
    // |32 - bits|. Wanting 32 x 32, a 48 x 48 24-bit entry scores 16 + 16 + 8 = 40, and a 16 x 16
    // 32-bit one scores -32 - 32 + 0 = -64.
    std::int64_t dw = std::int64_t{IconEntryWidth(i)} - cx;
    if (IconEntryWidth(i) < cx) dw *= 2;
    std::int64_t dh = std::int64_t{IconEntryHeight(i)} - cy;
    if (IconEntryHeight(i) < cy) dh *= 2;
    const std::int64_t s = bits > 32 ? -10000 : Checked32(dw + dh + std::llabs(32 - bits));
    score[static_cast<std::size_t>(i)] = s;
    // A zero score, such as an exact size at 32 bits, ends the search at once.
    if (s == 0) return i;
    if (s > 0 && s < best) {
      best = s;
      chosen = i;
    }
  }
  if (chosen != 0) return chosen;
  // With no positive score, the second pass walks from the last entry down, ranking |score| + |32
  // - bits| with a strict <, so of equal ranks the higher-numbered entry is kept. The 16 x 16
  // entry above ranks 64.
  for (std::int32_t i = count; i >= 1; --i) {
    std::int64_t& s = score[static_cast<std::size_t>(i)];
    s = Checked32(std::llabs(s) + std::llabs(32 - std::int64_t{IconEntryBitCount(i)}));
    if (s < best) {
      best = s;
      chosen = i;
    }
    if (chosen == 0) chosen = 1;
  }
  return chosen;
}

bool cICOparser::LoadStream(std::span<const std::uint8_t> inStream, std::int32_t desiredWidth,
                            std::int32_t desiredHeight, cBitmap32& cHost, std::int32_t& streamOffset,
                            std::int32_t& streamLength) {
  if (!RangeInside(inStream, streamOffset, streamLength)) return false;
  source_ = BoundedView(inStream.subspan(static_cast<std::size_t>(streamOffset), static_cast<std::size_t>(streamLength)));
  bool result = false;
  try {
    // Not an icon or cursor file: a damaged directory is told apart from one
    // that was accepted, which then ends without an image.
    if (!ReadHeaderAndDirectory() || !PreScan()) {
      source_ = {};
      return false;
    }
  } catch (const SourceOutOfRange&) {
    source_ = {};
    return false;
  }
  // From here the input counts as an icon or cursor file. True holds whatever a bitmap entry
  // gives, and only a PNG entry passes on the PNG reader's result.
  result = true;
  try {
    // A wanted width or height below 1 means 32.
    const std::int32_t chosen = SelectBestIconEntry(desiredWidth < 1 ? 32 : desiredWidth,
                                                    desiredHeight < 1 ? 32 : desiredHeight);
    if (chosen != 0 && IsPngEntry(chosen)) {
      result = LoadPngEntry(chosen, inStream, streamOffset, cHost);
    } else if (chosen != 0) {
      LoadBitmapEntry(chosen, cHost);
    }
  } catch (const SourceOutOfRange&) {
    cHost.DestroyDIB();
  }
  source_ = {};
  return result;
}

bool cICOparser::LoadPngEntry(std::int32_t index, std::span<const std::uint8_t> inStream, std::int32_t streamOffset,
                              cBitmap32& cHost) {
  const IconDirEntry& e = Entry(index);
  // The PNG reader is given the entry's bytes only; an entry that does not
  // lie inside the file is an access outside the source.
  source_.Sub(e.dwImageOffset, e.dwBytesInRes);
  // The PNG reader works on the whole input, so the entry's offset is made relative to inStream's
  // start.
  const std::int32_t offset = Checked32(std::int64_t{streamOffset} + e.dwImageOffset);
  cPNGparser png;
  const bool result = png.LoadStream(inStream, cHost, offset, e.dwBytesInRes);
  // The image is retyped as a PNG icon whenever the reader produced one, even if it returned
  // false.
  if (cHost.Handle() != nullptr) cHost.SetImageType(ImageTypePngIcon);
  return result;
}

void cICOparser::LoadBitmapEntry(std::int32_t index, cBitmap32& cHost) {
  const IconDirEntry& e = Entry(index);
  if (!cHost.InitializeDIB(IconEntryWidth(index), IconEntryHeight(index))) return;

  gdi::BitmapInfo info;
  std::memcpy(&info.bmiHeader, source_.Sub(e.dwImageOffset, 40).data(), 40);
  gdi::BitmapInfoHeader& header = info.bmiHeader;
  if (header.biBitCount == 0) header.biBitCount = static_cast<std::uint16_t>(e.wBitCount);
  // A colour count the palette cannot hold is left to the bit count alone.
  const std::int64_t colours = IconPaletteColors(index);
  const std::int64_t paletteEntries = header.biBitCount <= 8 ? std::int64_t{1} << header.biBitCount : 0;
  header.biClrUsed = colours >= 0 && colours <= paletteEntries ? static_cast<std::uint32_t>(colours) : 0;
  // In the icon format the stored header's height also counts the AND mask; the entry's height
  // makes only the colour half decode.
  header.biHeight = IconEntryHeight(index);
  header.biSizeImage = 0;
  header.biXPelsPerMeter = 0;
  header.biYPelsPerMeter = 0;

  const std::int64_t colourBits = IconColorBitsOffset(index);
  const std::int64_t paletteStart = std::int64_t{e.dwImageOffset} + source_.I32(e.dwImageOffset);
  // Palette bytes lie between the header and the colour bits, capped at 256 colours.
  const std::int64_t paletteBytes = std::min<std::int64_t>(colourBits - paletteStart, 256 * 4);
  if (paletteBytes > 0) {
    std::memcpy(info.bmiColors.data(), source_.Sub(paletteStart, paletteBytes).data(),
                static_cast<std::size_t>(paletteBytes));
  }

  auto screen = gdi::GetDC(nullptr);
  // The colour data become a bitmap on the screen device and are read back as 32-bit rows into the
  // image's pixels. The screen device is released on both paths.
  auto bitmap = gdi::CreateDIBitmap(screen.get(), &header, gdi::kCbmInit, source_.From(colourBits), &info,
                                    gdi::kDibRgbColors);
  if (bitmap == nullptr) {
    gdi::ReleaseDC(nullptr, std::move(screen));
    cHost.DestroyDIB();
    return;
  }
  gdi::BitmapInfo out;
  out.bmiHeader.biWidth = cHost.Width();
  out.bmiHeader.biHeight = cHost.Height();
  out.bmiHeader.biPlanes = 1;
  out.bmiHeader.biBitCount = 32;
  out.bmiHeader.biSizeImage = static_cast<std::uint32_t>(cHost.Pixels().size());
  gdi::GetDIBits(screen.get(), bitmap.get(), 0, static_cast<std::uint32_t>(cHost.Height()), cHost.Pixels(), out,
                 gdi::kDibRgbColors);
  gdi::ReleaseDC(nullptr, std::move(screen));
  gdi::DeleteObject(std::move(bitmap));
  ApplyIconAlpha(index, cHost);
}

void cICOparser::ApplyIconAlpha(std::int32_t index, cBitmap32& image) {
  const std::span<std::uint8_t> pixels = image.Pixels();
  const std::int64_t width = image.Width();
  const std::int64_t height = image.Height();
  if (IconEntryBitCount(index) == 32) {
    // A 32-bit entry carries alpha in byte 3 of each source pixel. That byte replaces the pixel's
    // alpha and premultiplies its colour, whatever the mask holds.
    const auto alpha = source_.Sub(IconColorBitsOffset(index), width * height * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) PremultiplyBy(&pixels[i], alpha[i + 3]);
    image.SetImageType(type_ == kTypeIcon ? ImageTypeAlphaIcon : ImageTypeAlphaCursor);
    image.SetAlpha(true);
    return;
  }
  const std::int64_t rowBytes = RowBytes(1, width);
  const auto mask = source_.Sub(IconMaskOffset(index), rowBytes * height);
  bool anyTransparent = false;
  const auto scan = static_cast<std::size_t>(image.ScanWidth());
  for (std::int64_t y = 0; y < height; ++y) {
    const std::uint8_t* bits = mask.data() + y * rowBytes;
    std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * scan;
    for (std::int64_t x = 0; x < width; ++x) {
      std::uint8_t* pixel = row + x * 4;
      // Mask bits are read highest first, and a set bit means transparent; x = 10 reads bit 5 of
      // byte 1.
      if ((bits[x / 8] >> (7 - x % 8)) & 1) {
        std::memset(pixel, 0, 4);
        anyTransparent = true;
      } else {
        pixel[3] = 255;
      }
    }
  }
  image.SetImageType(type_ == kTypeIcon ? ImageTypeIcon : ImageTypeCursor);
  // Alpha is reported only when the mask made some pixel transparent.
  image.SetAlpha(anyTransparent);
}

}  // namespace wl::imaging

namespace wl::imaging {

namespace {

// The AND half of a mask bitmap as 1-bit rows, bottom row first, a set bit
// meaning transparent: rows 0 to height - 1 from the top (a monochrome
// icon's mask holds its XOR image below them).
std::vector<std::uint8_t> AndMaskRows(const gdi::Bitmap& mask, std::int32_t width, std::int32_t height,
                                      std::int32_t rowBytes) {
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(height), 0);
  for (std::int32_t y = 0; y < height; ++y) {
    const std::int32_t top = height - 1 - y;
    const std::span<const std::uint8_t> source = mask.Row(top);
    std::uint8_t* out = rows.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rowBytes);
    for (std::int32_t x = 0; x < width && x < mask.Width(); ++x) {
      bool set = false;
      if (mask.BitsPerPixel() == 1) {
        // The byte index is checked against the row, so a short row reads as clear.
        set = static_cast<std::size_t>(x / 8) < source.size() && ((source[static_cast<std::size_t>(x / 8)] >> (7 - x % 8)) & 1);
      } else {
        // A mask that is not 1-bit counts any pixel with a non-zero colour as set.
        set = (mask.Pixel(x, top) & 0x00FFFFFFu) != 0;
      }
      if (set) out[x / 8] = static_cast<std::uint8_t>(out[x / 8] | (0x80 >> (x % 8)));
    }
  }
  return rows;
}

bool QueryHeader(const gdi::DeviceContext* dc, const gdi::Bitmap* bitmap, gdi::BitmapInfo& info) {
  info = gdi::BitmapInfo{};
  // With zero scan lines and no buffer, only info is filled, which gives the bitmap's size.
  return gdi::GetDIBits(dc, bitmap, 0, 0, {}, info, gdi::kDibRgbColors) != 0;
}

}  // namespace

bool cICOparser::ConvertstdPicTo32bpp(const ole::Picture* stdPic, cBitmap32& cHost) {
  if (stdPic == nullptr || stdPic->Type() != ole::PictureType::Icon) return false;
  gdi::IconInfo icon;
  if (!gdi::GetIconInfo(stdPic->Handle(), icon)) return false;
  // The directory fields describe one icon or cursor entry, so ApplyIconAlpha picks the matching
  // image type.
  reserved_ = 0;
  count_ = 1;
  type_ = icon.fIcon ? kTypeIcon : kTypeCursor;
  entries_.assign(1, {});
  // The icon's bitmaps are copies owned here and go when this returns.
  return ConvertIcon(*stdPic, icon, cHost);
}

bool cICOparser::ConvertIcon(const ole::Picture& picture, const gdi::IconInfo& icon, cBitmap32& cHost) {
  auto screen = gdi::GetDC(nullptr);
  const auto release = [&] { gdi::ReleaseDC(nullptr, std::move(screen)); };
  gdi::BitmapInfo info;
  std::int32_t width = 0;
  std::int32_t height = 0;
  if (icon.hbmColor != nullptr) {
    // A colour icon takes its size from the colour bitmap, whose rows are read as 32-bit pixels
    // into the image.
    if (!QueryHeader(screen.get(), icon.hbmColor.get(), info)) return release(), false;
    width = info.bmiHeader.biWidth;
    height = info.bmiHeader.biHeight < 0 ? -info.bmiHeader.biHeight : info.bmiHeader.biHeight;
    cHost.InitializeDIB(width, height);
    gdi::BitmapInfo colour;
    colour.bmiHeader.biWidth = width;
    colour.bmiHeader.biHeight = height;
    colour.bmiHeader.biBitCount = 32;
    gdi::GetDIBits(screen.get(), icon.hbmColor.get(), 0, static_cast<std::uint32_t>(height), cHost.Pixels(), colour,
                   gdi::kDibRgbColors);
  }
  // release(), false releases the screen device before returning false.
  if (icon.hbmMask == nullptr || !QueryHeader(screen.get(), icon.hbmMask.get(), info)) return release(), false;
  if (icon.hbmColor == nullptr) {
    width = info.bmiHeader.biWidth;
    // Without a colour bitmap the mask holds two halves, so the image gets half its height and the
    // picture itself is drawn into it.
    height = (info.bmiHeader.biHeight < 0 ? -info.bmiHeader.biHeight : info.bmiHeader.biHeight) / 2;
    cHost.InitializeDIB(width, height);
    gdi::DeviceContext* dc = cHost.LoadDIBinDC(true);
    picture.Render(dc, 0, 0, width, height, 0, picture.Height(), picture.Width(), -picture.Height(), nullptr);
    cHost.LoadDIBinDC(false);
  }
  release();
  const auto rowBytes = mdlGDI::RowBytesAligned(1, width);
  // The image's size is tested here instead of InitializeDIB's result, so a host without the
  // expected width and height gives false.
  if (!rowBytes || cHost.Handle() == nullptr || width != cHost.Width() || height != cHost.Height()) return false;
  maskBuffer_ = AndMaskRows(*icon.hbmMask, width, height, *rowBytes);
  // The entry describes the mask buffer as a 1-bit image at offset 0, so ApplyIconAlpha finds the
  // mask through IconMaskOffset in source_.
  IconDirEntry& e = Entry(1);
  e.bWidth = DimensionByte(icon.hbmMask->Width());
  e.bHeight = DimensionByte(height);
  e.wBitCount = 1;
  e.wPlanes = 1;
  e.dwBytesInRes = static_cast<std::int32_t>(maskBuffer_.size());
  e.dwImageOffset = 0;
  source_ = BoundedView(maskBuffer_);
  bool converted = true;
  try {
    ApplyIconAlpha(1, cHost);
  } catch (const SourceOutOfRange&) {
    converted = false;
  }
  source_ = {};
  maskBuffer_.clear();
  return converted;
}

}  // namespace wl::imaging
