#pragma once
#include <array>
#include <cstdint>

namespace wl::gdi {

// Compression codes of a bitmap header.
enum class Compression : std::uint32_t { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3 };

// The 40-byte device-independent bitmap header, field for field.
struct BitmapInfoHeader {
  std::uint32_t biSize = 40;
  std::int32_t biWidth = 0;
  std::int32_t biHeight = 0;  // positive: bottom-up rows; negative: top-down
  std::uint16_t biPlanes = 1;
  std::uint16_t biBitCount = 0;
  std::uint32_t biCompression = 0;
  std::uint32_t biSizeImage = 0;
  std::int32_t biXPelsPerMeter = 0;
  std::int32_t biYPelsPerMeter = 0;
  std::uint32_t biClrUsed = 0;
  std::uint32_t biClrImportant = 0;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

struct RgbQuad {
  std::uint8_t rgbBlue = 0;
  std::uint8_t rgbGreen = 0;
  std::uint8_t rgbRed = 0;
  std::uint8_t rgbReserved = 0;
  friend bool operator==(const RgbQuad&, const RgbQuad&) = default;
};

// Header plus colour table. With BitFields compression the first three
// entries hold the red, green and blue masks as 32-bit words.
struct BitmapInfo {
  BitmapInfoHeader bmiHeader;
  std::array<RgbQuad, 256> bmiColors{};
};

// What GetObjectA reports of a bitmap (the BITMAP structure).
struct BitmapDescription {
  std::int32_t bmType = 0;
  std::int32_t bmWidth = 0;
  std::int32_t bmHeight = 0;
  std::int32_t bmWidthBytes = 0;
  std::uint16_t bmPlanes = 0;
  std::uint16_t bmBitsPixel = 0;
  void* bmBits = nullptr;  // 0 for bitmaps that expose no bits
};

// Colour-table usage of the DIB calls; only RGB colours are supported.
inline constexpr std::uint32_t kDibRgbColors = 0;
// CreateDIBitmap: initialise the bitmap from the given bits.
inline constexpr std::uint32_t kCbmInit = 4;

struct TriVertex {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint16_t Red = 0;  // 8-bit channel in the high byte
  std::uint16_t Green = 0;
  std::uint16_t Blue = 0;
  std::uint16_t Alpha = 0;
};

struct GradientRectIndex {
  std::uint32_t UpperLeft = 0;
  std::uint32_t LowerRight = 1;
};

enum class GradientMode : std::uint32_t { RectH = 0, RectV = 1 };

enum class StretchMode : std::int32_t {
  BlackOnWhite = 1,
  WhiteOnBlack = 2,
  ColorOnColor = 3,
  Halftone = 4,
};

inline constexpr std::uint8_t kAcSrcOver = 0;
inline constexpr std::uint8_t kAcSrcAlpha = 1;

struct BlendFunction {
  std::uint8_t BlendOp = kAcSrcOver;
  std::uint8_t BlendFlags = 0;
  std::uint8_t SourceConstantAlpha = 255;
  std::uint8_t AlphaFormat = 0;  // kAcSrcAlpha: per-pixel premultiplied alpha
};

enum class RasterOp : std::uint32_t { SrcCopy = 0x00CC0020 };

enum class RegionCombine : std::int32_t { And = 1, Or = 2, Xor = 3, Diff = 4, Copy = 5 };

// Region complexity codes.
enum class RegionKind : std::int32_t { Error = 0, Null = 1, Simple = 2, Complex = 3 };

}  // namespace wl::gdi
