#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "imaging/bounded_view.h"
#include "imaging/c_bitmap32.h"
#include "platform/gdi/icon.h"
#include "platform/picture/picture.h"

namespace wl::imaging {

// The icon and cursor reader: loads the entry of an ICO or CUR file that best
// fits a wanted size, with its AND mask or its 32-bit alpha as alpha; PNG
// entries go whole to the PNG reader. One object serves one call.
class cICOparser {
 public:
  // False when the bytes are no icon or cursor file this reader accepts
  // (cHost untouched); otherwise true whether or not an image came out,
  // except that a PNG entry returns the PNG reader's result.
  bool LoadStream(std::span<const std::uint8_t> inStream, std::int32_t desiredWidth, std::int32_t desiredHeight,
                  cBitmap32& cHost, std::int32_t& streamOffset, std::int32_t& streamLength);
  // Converts an icon or cursor picture; false for any other picture.
  bool ConvertstdPicTo32bpp(const ole::Picture* stdPic, cBitmap32& cHost);

  // A directory entry as the reader keeps it (numbered from 1 below).
  struct IconDirEntry {
    std::uint8_t bWidth = 0;
    std::uint8_t bHeight = 0;
    std::uint8_t bColorCount = 0;
    std::uint8_t bReserved = 0;
    std::int16_t wPlanes = 0;
    std::int16_t wBitCount = 0;
    std::int32_t dwBytesInRes = 0;
    std::int32_t dwImageOffset = 0;
  };
  // What the reader itself uses (public for its tests).
  const std::vector<IconDirEntry>& Entries() const { return entries_; }
  void SetEntries(std::vector<IconDirEntry> entries) { entries_ = std::move(entries); }
  // The entry to decode for the wanted size, 0 for none.
  std::int32_t SelectBestIconEntry(std::int32_t cx, std::int32_t cy) const;

 private:
  IconDirEntry& Entry(std::int32_t index) { return entries_[static_cast<std::size_t>(index - 1)]; }
  const IconDirEntry& Entry(std::int32_t index) const { return entries_[static_cast<std::size_t>(index - 1)]; }
  std::int32_t IconEntryWidth(std::int32_t index) const;
  std::int32_t IconEntryHeight(std::int32_t index) const;
  bool IsPngEntry(std::int32_t index) const { return Entry(index).wPlanes == 255; }
  std::int32_t IconEntryBitCount(std::int32_t index) const { return Entry(index).wBitCount; }
  std::int64_t IconColorBitsSize(std::int32_t index) const;
  std::int64_t IconMaskSize(std::int32_t index) const;
  std::int64_t IconColorBitsOffset(std::int32_t index) const;
  std::int64_t IconMaskOffset(std::int32_t index) const;
  std::int64_t IconPaletteColors(std::int32_t index) const;
  bool ReadHeaderAndDirectory();
  bool PreScan();
  bool ReadPngIconEntry(std::int32_t index);
  bool LoadPngEntry(std::int32_t index, std::span<const std::uint8_t> inStream, std::int32_t streamOffset,
                    cBitmap32& cHost);
  void LoadBitmapEntry(std::int32_t index, cBitmap32& cHost);
  void ApplyIconAlpha(std::int32_t index, cBitmap32& image);
  bool ConvertIcon(const ole::Picture& picture, const gdi::IconInfo& icon, cBitmap32& cHost);

  std::int16_t reserved_ = 0;
  std::int16_t type_ = 0;
  std::int16_t count_ = 0;
  std::vector<IconDirEntry> entries_;
  BoundedView source_;
  // The AND mask of a converted picture, the source bytes of its one entry.
  std::vector<std::uint8_t> maskBuffer_;
};

}  // namespace wl::imaging
