/*
 * Turns an image decoded as samples and a colour table into RGBA, copying one 4-byte table entry
 * for each pixel, then clears the samples so that the image holds only RGBA.
 */
#include "platform/gdiplus/module/indexed_samples.h"

#include <cstring>

#include "platform/memory/page_buffer.h"

namespace wl::gdiplus {

void ExpandSamples(DecodedImage& image) {
  IndexedSamples& indexed = image.indexed;
  // A depth of 0 marks an image that is already held as RGBA.
  if (indexed.depth == 0) return;
  const auto width = static_cast<std::size_t>(image.width);
  const auto height = static_cast<std::size_t>(image.height);
  image.rgba.resize(width * height * 4);
  mem::PreferLargePages(image.rgba);
  for (std::size_t y = 0; y < height; ++y) {
    const std::uint8_t* row = indexed.bytes.data() + y * indexed.stride;
    std::uint8_t* out = image.rgba.data() + y * width * 4;
    for (std::size_t x = 0; x < width; ++x) std::memcpy(out + 4 * x, indexed.colours[SampleAt(row, x, indexed.depth)].data(), 4);
  }
  indexed = IndexedSamples{};
}

}  // namespace wl::gdiplus
