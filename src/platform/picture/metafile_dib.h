#pragma once
// The device-independent bitmaps that metafile records carry.
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

#include "platform/gdi/blit_source.h"

namespace wl::gdi {

// Largest bitmap a metafile record may carry: 16 M pixels.
inline constexpr std::int64_t kMaxMetafileBitmapPixels = std::int64_t{1} << 24;

// The work of decoding a pixel into new memory, measured against painting
// a pixel (the unit of a playback's budget).
inline constexpr std::int64_t kDecodedPixelWork = 32;

// True when info (header and colour table) describes a bitmap of a layout
// DecodeMetafileDib reads, of a sane size, that bits can hold.
bool IsPlausibleDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits);

// A bitmap that a record carries, read no further than its header until its
// pixels are wanted: as opaque 32-bit pixels, top row first, in full or only
// at some of its columns and rows. Core (12-byte) and info headers of 40
// bytes or more; 1, 4, 8, 16, 24 and 32 bits; uncompressed, bit fields, RLE8
// and RLE4. The bytes it views must outlive it.
class MetafileDib {
 public:
  // No bitmap.
  MetafileDib() = default;
  // Null when info and bits do not make a bitmap that can be read.
  MetafileDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits);
  // The band of rows rows from firstRow up (counted from the bottom row) of
  // the bitmap that info describes, whose bits hold just those rows, as a
  // SETDIBITSTODEVICE record carries it: a bitmap of the band's rows
  // (run-length bits always hold the whole bitmap). Null when the band
  // holds no row of the bitmap.
  static MetafileDib Band(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits, std::uint32_t firstRow,
                          std::uint32_t rows);
  // A packed bitmap: header, colour table and bits in one block; of the
  // band from firstRow of rows rows as Band, or whole.
  static MetafileDib Packed(std::span<const std::uint8_t> packed, std::uint32_t firstRow = 0,
                            std::uint32_t rows = std::numeric_limits<std::uint32_t>::max());

  bool IsNull() const { return width_ == 0; }
  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  std::int64_t Pixels() const { return std::int64_t{width_} * height_; }
  // The part of the bitmap at (x, y) of extents (width, height) that a
  // DIB record names, whose rows count from the bottom row of the whole
  // bitmap (in either row order), as a rectangle of this bitmap's pixels
  // whose rows count from the top.
  SignedRect RecordSource(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height) const;
  // The bytes every decoding reads, whichever pixels it keeps: the bits of
  // run-length bitmaps (other bitmaps are read at the pixels kept).
  std::size_t WalkedBytes() const { return runLength_ ? bits_.size() : 0; }

  // What the pixels that run-length codes skip (by a move, an early end of
  // line or of the bitmap) decode to: transparent 0, which a blit leaves
  // as the target was, or palette entry 0, as a decoded bitmap holds them.
  enum class Skipped { Transparent, FirstColour };
  // Sets what skipped pixels decode to as a DIB record copies the bitmap:
  // a band of scans (scanBand: SETDIBITSTODEVICE), or the whole bitmap at
  // its own size, is copied as it is and leaves them as the target was; a
  // part of it, or a stretch, is decoded first, and they take entry 0. The
  // record's source is (x, y, width, height) and its destination's extents
  // destWidth and destHeight.
  void SetSkippedForRecord(bool scanBand, std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height,
                           double destWidth, double destHeight);

  // The columns a blit may take: the bitmap's, and for a run-length bitmap
  // whose skipped pixels are transparent also those to its right, where
  // runs that pass the right edge still paint.
  std::int64_t ColumnLimit() const { return runLength_ && skipped_ == Skipped::Transparent ? kRunLengthColumns : width_; }

  // Every pixel; a null image when it cannot be made.
  QImage Decode() const;
  // Pixel (i, j) is the bitmap's pixel at column columns[i] and row rows[j]
  // (from the top). Both lists ascend and lie inside the bitmap, but that
  // columns may reach ColumnLimit(). Run-length bits are walked in full,
  // but only the pixels asked for are kept.
  QImage Decode(std::span<const std::int32_t> columns, std::span<const std::int32_t> rows) const;

 private:
  MetafileDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits, std::uint32_t firstRow,
              std::uint32_t rows);

  // Columns from here on are never painted, however far runs reach.
  static constexpr std::int64_t kRunLengthColumns = std::int64_t{1} << 30;

  std::span<const std::uint8_t> info_;
  std::span<const std::uint8_t> bits_;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::uint32_t firstRow_ = 0;  // of a band, in the whole bitmap
  bool runLength_ = false;
  Skipped skipped_ = Skipped::FirstColour;
};

}  // namespace wl::gdi

namespace wl::gdi {

// Bytes of a packed bitmap's header and colour table (where its bits begin);
// 0 when the header cannot be read.
std::size_t PackedDibInfoSize(std::span<const std::uint8_t> packed);

}  // namespace wl::gdi

namespace wl::gdi {

// True when info is a header of a kind DecodeMetafileDib knows whose own
// fields are impossible: a size below 1 pixel or above the limit, or fewer
// bits than its rows need. Headers of other kinds are not judged.
// A band's header (see MetafileDib::Band) is judged by the rows it holds.
bool IsDamagedDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits, std::uint32_t firstRow = 0,
                  std::uint32_t rows = std::numeric_limits<std::uint32_t>::max());

}  // namespace wl::gdi
