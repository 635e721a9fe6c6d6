// Feeds arbitrary bytes to the byte-array front end, the whole dispatch over
// every reader, from a start taken from the first byte. The result must tell
// whether an image exists.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "imaging/c_bitmap32.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const std::int32_t start = size > 0 ? data[0] % 4 : 0;
  wl::imaging::cBitmap32 image;
  const bool loaded = image.LoadPicture_Stream(bytes, 32, 32, start, 0);
  if (loaded != (image.Handle() != nullptr)) std::abort();
  if (loaded && (image.Width() < 1 || image.Height() < 1)) std::abort();
  return 0;
}
