/*
 * Loads BMP data into a cBitmap32 along one of two paths. An uncompressed 32-bit BMP whose rows
 * fit in the given range is copied straight into the image. Any other input goes to the platform
 * picture loader, but only when the host holds no bitmap yet, and the loaded picture is drawn into
 * a freshly sized image. Pixels from a 32-bit source, whichever path, go through AnalyzeAlpha,
 * which sets the alpha flag and type and can premultiply straight alpha in place. Metafiles are
 * instead pre-filled with a marker byte, and pixels still holding it count as unpainted.
 */
#include "imaging/c_bmp_parser.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "imaging/mdl_gdi.h"
#include "platform/gdi/gdi.h"
#include "platform/system/screen_metrics.h"

namespace wl::imaging {

namespace {

constexpr std::uint16_t kBmSignature = 19778;  // "BM"

std::optional<std::uint32_t> ReadU32(std::span<const std::uint8_t> bytes, std::size_t at) {
  // Testing at > size first keeps size - at from wrapping around, so any offset, however large,
  // yields nullopt instead of a read.
  if (at > bytes.size() || bytes.size() - at < 4) return std::nullopt;
  return std::uint32_t{bytes[at]} | (std::uint32_t{bytes[at + 1]} << 8) | (std::uint32_t{bytes[at + 2]} << 16) |
         (std::uint32_t{bytes[at + 3]} << 24);
}

std::optional<std::uint16_t> ReadU16(std::span<const std::uint8_t> bytes, std::size_t at) {
  if (at > bytes.size() || bytes.size() - at < 2) return std::nullopt;
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::optional<std::int32_t> ReadI32(std::span<const std::uint8_t> bytes, std::size_t at) {
  const auto v = ReadU32(bytes, at);
  if (!v) return std::nullopt;
  return static_cast<std::int32_t>(*v);
}

// The pixel rule: colour scaled by alpha, truncating; alpha 0 clears all four.
void Premultiply(std::span<std::uint8_t> pixels) {
  // The test i + 3 < size stops at the last whole pixel. A channel of 200 under alpha 128 becomes
  // 200 * 128 / 255 = 100, the fraction dropped.
  for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
    const unsigned a = pixels[i + 3];
    if (a == 255) continue;
    if (a == 0) {
      std::memset(&pixels[i], 0, 4);
      continue;
    }
    for (std::size_t c = 0; c < 3; ++c) pixels[i + c] = static_cast<std::uint8_t>(pixels[i + c] * a / 255);
  }
}

// Pixels left at this word by the picture were not painted by a metafile.
constexpr std::uint8_t kUnpainted = 255;

// Metafile background to transparent, everything painted to opaque; true
// when any pixel became transparent.
bool ClearUnpainted(std::span<std::uint8_t> pixels) {
  bool anyTransparent = false;
  for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
    if (pixels[i + 3] == kUnpainted) {
      std::memset(&pixels[i], 0, 4);
      anyTransparent = true;
    } else {
      pixels[i + 3] = 255;
    }
  }
  return anyTransparent;
}

}  // namespace

std::optional<std::int32_t> cBMPparser::HimetricToPixels(std::int32_t value, bool horizontal) {
  // The product is taken in 64 bits so the range test cannot itself overflow; 2 000 000 x 1440
  // exceeds 32 bits and gives nullopt.
  const std::int64_t scaled = std::int64_t{value} * 1440;
  if (scaled > std::numeric_limits<std::int32_t>::max() || scaled < std::numeric_limits<std::int32_t>::min()) {
    return std::nullopt;
  }
  const double twips = horizontal ? sys::TwipsPerPixelX() : sys::TwipsPerPixelY();
  // HIMETRIC is hundredths of a millimetre, so value x 1440 / 2540 is twips, and dividing by twips
  // per pixel gives pixels, rounded by nearbyint. With 15 twips per pixel, 2540 becomes 1440 twips
  // and 96 pixels.
  const double pixels = std::nearbyint(static_cast<double>(scaled) / 2540.0 / twips);
  return static_cast<std::int32_t>(pixels);
}

namespace {

// The scan's state: 0 nothing decided, 1 colour seen under a transparent
// pixel, 2 straight alpha decided (the scan stops).
struct AlphaScan {
  int state = 0;
  std::int64_t transparent = 0;

  void Pixel(const std::uint8_t* p) {
    const std::uint8_t a = p[3];
    if (a == 0) {
      ++transparent;
      // A premultiplied pixel with alpha 0 has no colour, so colour here only hints at straight
      // alpha. It becomes certain (state 2) once an opaque or partly transparent pixel follows.
      if (state == 0 && (p[0] | p[1] | p[2]) != 0) state = 1;
    } else if (a == 255) {
      if (state == 1) state = 2;
    } else if (state == 1 || p[0] > a || p[1] > a || p[2] > a) {
      state = 2;
    }
  }

  // A block of pixels at once where they are all opaque or all transparent,
  // the common runs, with the same outcome as pixel by pixel.
  static constexpr int kBlock = 64;
  void Block(const std::uint8_t* p) {
    // all ANDs and any ORs the 64 words. With the word read little-endian, all's top byte is 255
    // only when every alpha is 255, and any's top byte is 0 only when every alpha is 0. colours
    // gathers the three colour bytes.
    std::uint32_t all = 0xFFFFFFFFu, any = 0, colours = 0;
    for (int k = 0; k < kBlock; ++k) {
      std::uint32_t word;
      std::memcpy(&word, p + 4 * k, 4);
      all &= word;
      any |= word;
      colours |= word & 0x00FFFFFFu;
    }
    if ((all >> 24) == 0xFF) {
      if (state == 1) state = 2;
    } else if ((any >> 24) == 0) {
      transparent += kBlock;
      if (state == 0 && colours != 0) state = 1;
    } else {
      for (int k = 0; k < kBlock && state != 2; ++k) Pixel(p + 4 * k);
    }
  }
};

}  // namespace

cBMPparser::AlphaOutcome cBMPparser::AnalyzeAlpha(std::span<std::uint8_t> pixels, std::int32_t width,
                                                  std::int32_t height, bool premultiply) {
  const std::int64_t count = std::int64_t{width} * height;
  if (width <= 0 || height <= 0 || static_cast<std::uint64_t>(count) * 4 > pixels.size()) return {};
  AlphaScan scan;
  const std::uint8_t* p = pixels.data();
  std::int64_t i = 0;
  // Whole 64-pixel blocks come first, then the leftover pixels one by one. Both loops stop once
  // the state is 2. That leaves transparent a partial count, which cannot then equal count, since
  // state 2 needs a pixel with non-zero alpha.
  for (; i + AlphaScan::kBlock <= count && scan.state != 2; i += AlphaScan::kBlock, p += 4 * AlphaScan::kBlock) {
    scan.Block(p);
  }
  for (; i < count && scan.state != 2; ++i, p += 4) scan.Pixel(p);
  // Every pixel at alpha 0 means the fourth byte carries no alpha, and the image is treated as
  // having none.
  if (scan.transparent == count) return {false, ImageTypeBitmap};
  if (scan.state == 0) return {true, ImageTypePremultipliedAlpha};
  if (premultiply) Premultiply(pixels.first(static_cast<std::size_t>(count) * 4));
  return {true, ImageTypeStraightAlpha};
}

bool cBMPparser::ReadOwn32(std::span<const std::uint8_t> bmp, std::int64_t pixelOffset, std::int32_t width,
                           std::int32_t height, cBitmap32& cHost) {
  const std::int32_t rows = height < 0 ? -height : height;
  // Every byte of the image is copied from the file below.
  if (!cHost.InitializeDIBForOverwrite(width, rows)) return true;
  const std::span<std::uint8_t> pixels = cHost.Pixels();
  const auto scan = static_cast<std::size_t>(cHost.ScanWidth());
  const std::span<const std::uint8_t> data = bmp.subspan(static_cast<std::size_t>(pixelOffset), pixels.size());
  if (height < 0) {
    // Top-down rows are reversed so the image holds them in the order a positive-height file is
    // copied in one block. With 3 rows, file row 0 lands in image row 2.
    for (std::size_t r = 0; r < static_cast<std::size_t>(rows); ++r) {
      std::memcpy(pixels.data() + r * scan, data.data() + (static_cast<std::size_t>(rows) - 1 - r) * scan, scan);
    }
  } else {
    std::memcpy(pixels.data(), data.data(), pixels.size());
  }
  const AlphaOutcome outcome = AnalyzeAlpha(pixels, cHost.Width(), cHost.Height(), true);
  cHost.SetAlpha(outcome.Alpha);
  cHost.SetImageType(outcome.ImageType);
  return true;
}

bool cBMPparser::LoadStream(std::span<const std::uint8_t> inStream, cBitmap32& cHost, std::int32_t streamOffset,
                            std::int32_t streamLength) {
  // The range must lie inside the array; nothing is read outside it.
  if (streamOffset < 0 || streamLength < 0 || static_cast<std::size_t>(streamOffset) > inStream.size() ||
      static_cast<std::size_t>(streamLength) > inStream.size() - static_cast<std::size_t>(streamOffset)) {
    return false;
  }
  const std::span<const std::uint8_t> bmp =
      inStream.subspan(static_cast<std::size_t>(streamOffset), static_cast<std::size_t>(streamLength));

  std::int16_t bitCount = 0;
  // The fields read are width at 18, height at 22, bit count at 28, pixel offset at 10 and
  // compression at 30. A field the range cannot hold leaves the input to the picture loader.
  if (ReadU16(bmp, 0) == kBmSignature) {
    const auto bits = ReadU16(bmp, 28);
    const auto width = ReadI32(bmp, 18);
    const auto height = ReadI32(bmp, 22);
    if (bits && width && height) {
      if (*width < 1 || *height == 0) return false;
      bitCount = static_cast<std::int16_t>(*bits);
      const auto pixelOffset = ReadU32(bmp, 10);
      const auto rowBytes = *bits <= 255 ? mdlGDI::RowBytesAligned(static_cast<std::uint8_t>(*bits), *width)
                                         : std::nullopt;
      // The pixel-data offset is unsigned here: an offset "before" the BMP
      // reads nothing but leaves the range to the picture loader.
      std::int64_t remaining = -1;
      // A height of INT32_MIN has no positive row count in 32 bits and keeps remaining at -1, so
      // it goes to the picture loader.
      if (pixelOffset && rowBytes && *height != std::numeric_limits<std::int32_t>::min()) {
        const std::int64_t rows = *height < 0 ? -std::int64_t{*height} : *height;
        // remaining is what the range holds past the last pixel row. A 100-byte range with offset
        // 54 and two rows of 20 bytes leaves 6.
        remaining = std::int64_t{streamLength} - (std::int64_t{*pixelOffset} + std::int64_t{*rowBytes} * rows);
      }
      const auto compression = ReadU32(bmp, 30);
      if (remaining >= 0 && *bits == 32 && compression == 0u) {
        return ReadOwn32(bmp, *pixelOffset, *width, *height, cHost);
      }
    }
  }
  // The picture loader draws only into an empty image; a host that already holds a bitmap gives
  // false.
  if (cHost.Handle() != nullptr) return false;
  // A picture that cannot become an image is refused before it is decoded.
  const auto picture = mdlGDI::PictureFromBytes(inStream, streamOffset, streamLength,
                                                [](std::int32_t width, std::int32_t height) {
                                                  return ImageSizeFor(width, height).has_value();
                                                });
  if (picture == nullptr) return false;
  // bitCount stays 0 without the BMP signature or readable header fields, so the picture's own
  // bitmap is asked for its depth.
  return ConvertstdPicTo32bpp(picture.get(), cHost, bitCount);
}

std::optional<gdi::Point> cBMPparser::ImageSizeFor(std::int32_t himetricWidth, std::int32_t himetricHeight) {
  const auto w = HimetricToPixels(himetricWidth, true);
  const auto h = HimetricToPixels(himetricHeight, false);
  if (!w || !h || *w < 1 || *h < 1 || std::int64_t{*w} * *h > ole::kMaxPicturePixels) return std::nullopt;
  return gdi::Point{*w, *h};
}

bool cBMPparser::ConvertstdPicTo32bpp(const ole::Picture* stdPic, cBitmap32& cHost, std::int16_t bitCount) {
  if (stdPic == nullptr || stdPic->Type() == ole::PictureType::None) return false;
  const std::optional<gdi::Point> size = ImageSizeFor(stdPic->Width(), stdPic->Height());
  if (!size) return false;
  const std::int32_t w = size->x;
  const std::int32_t h = size->y;
  if (!cHost.InitializeDIB(w, h)) return false;

  const bool metafile =
      stdPic->Type() == ole::PictureType::Metafile || stdPic->Type() == ole::PictureType::EnhMetafile;
  const std::span<std::uint8_t> pixels = cHost.Pixels();
  // A metafile touches only what it draws, so prefilling with kUnpainted lets untouched pixels be
  // found afterwards.
  if (metafile) std::memset(pixels.data(), kUnpainted, pixels.size());
  gdi::DeviceContext* dc = cHost.LoadDIBinDC(true);
  stdPic->Render(dc, 0, 0, w, h, 0, stdPic->Height(), stdPic->Width(), -stdPic->Height(), nullptr);
  cHost.LoadDIBinDC(false);

  AlphaOutcome outcome;
  if (metafile) {
    // The alpha flag is whether any pixel stayed unpainted, and the image type is the picture
    // type's numeric value.
    outcome = {ClearUnpainted(pixels), static_cast<std::int32_t>(stdPic->Type())};
  } else {
    std::int32_t bits = bitCount;
    if (bits == 0) {
      gdi::BitmapDescription description;
      if (gdi::GetObjectA(stdPic->Handle(), description) != 0) bits = description.bmBitsPixel;
    }
    if (bits == 32) outcome = AnalyzeAlpha(pixels, cHost.Width(), cHost.Height(), true);
  }
  cHost.SetImageType(outcome.ImageType);
  cHost.SetAlpha(outcome.Alpha);
  return true;
}

}  // namespace wl::imaging
