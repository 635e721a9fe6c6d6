#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "imaging/c_bitmap32.h"
#include "platform/picture/picture.h"

namespace wl::imaging {

// The BMP reader: reads uncompressed 32-bit BMPs itself, classifying their
// fourth byte, and hands every other input to the platform's picture loader,
// drawing the picture it gives into the image.
class cBMPparser {
 public:
  // The range is streamLength bytes of inStream from streamOffset; a range
  // that does not lie inside inStream gives false.
  bool LoadStream(std::span<const std::uint8_t> inStream, cBitmap32& cHost, std::int32_t streamOffset = 0,
                  std::int32_t streamLength = 0);
  // bitCount: bits per pixel of the source when known, 0 to ask the picture.
  bool ConvertstdPicTo32bpp(const ole::Picture* stdPic, cBitmap32& cHost, std::int16_t bitCount);

  // What the reader itself uses (public for its tests).
  struct AlphaOutcome {
    bool Alpha = false;
    std::int32_t ImageType = ImageTypeBitmap;
  };
  // nullopt when value x 1440 does not fit 32 bits.
  static std::optional<std::int32_t> HimetricToPixels(std::int32_t value, bool horizontal);
  // The image's size for a picture of this size in HIMETRIC units; nullopt
  // when the picture cannot become an image.
  static std::optional<gdi::Point> ImageSizeFor(std::int32_t himetricWidth, std::int32_t himetricHeight);
  // Scans rows of width x 4 bytes in memory order; with premultiply, straight
  // alpha is premultiplied in place.
  static AlphaOutcome AnalyzeAlpha(std::span<std::uint8_t> pixels, std::int32_t width, std::int32_t height,
                                   bool premultiply);

 private:
  static bool ReadOwn32(std::span<const std::uint8_t> bmp, std::int64_t pixelOffset, std::int32_t width,
                        std::int32_t height, cBitmap32& cHost);
};

}  // namespace wl::imaging
