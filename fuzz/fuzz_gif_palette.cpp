// Feeds arbitrary bytes to the GIF-to-palette decoder, once as they come and
// once behind a GIF signature so that random data reach the block walk and
// the LZW data. A bitmap that comes out must hold only indexes of its palette.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/picture/gif_palette_picture.h"

namespace {

void Check(std::span<const std::uint8_t> bytes) {
  const auto bitmap = wl::gdi::DecodeGifToPalette(bytes);
  if (!bitmap) return;
  if (bitmap->BitsPerPixel() != 8 || bitmap->Palette().empty()) std::abort();
  for (std::int32_t y = 0; y < bitmap->Height(); ++y) {
    const auto row = bitmap->Row(y);
    for (std::int32_t x = 0; x < bitmap->Width(); ++x) {
      if (row[static_cast<std::size_t>(x)] >= bitmap->Palette().size()) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  Check(bytes);
  std::vector<std::uint8_t> withSignature = {'G', 'I', 'F', '8', '9', 'a'};
  withSignature.insert(withSignature.end(), bytes.begin(), bytes.end());
  Check(withSignature);
  return 0;
}
