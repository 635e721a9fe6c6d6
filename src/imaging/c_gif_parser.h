#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "imaging/bounded_view.h"
#include "imaging/c_bitmap32.h"

namespace wl::imaging {

// The GIF reader: rebuilds the first image of a GIF as a one-frame GIF and
// lets the platform's picture loader decode it. With a transparent colour
// the rebuilt file gets a grey ramp as colour table, so that each pixel's
// colour index can be read back and given its colour from the original
// table, the transparent index alpha 0.
class cGIFparser {
 public:
  // False when the bytes are no GIF this reader accepts; true when the image
  // was loaded, and also when the data began as a GIF and broke off or broke
  // a rule while being read (cHost is then empty).
  bool LoadStream(std::span<const std::uint8_t> inStream, cBitmap32& cHost, std::int32_t streamOffset = 0,
                  std::int32_t streamLength = 0);

 private:
  bool BuildSingleFrameGif(cBitmap32& cHost);
  void SkipSubBlocks(std::int64_t& position) const;
  bool GifFrameToDib(std::int32_t transparentIndex, std::int64_t tablePosition, std::int32_t tableEntries,
                     cBitmap32& cHost);

  BoundedView GifSource;
  std::vector<std::uint8_t> GifFrame;
};

}  // namespace wl::imaging
