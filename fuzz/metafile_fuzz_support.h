#pragma once
// Shared by the metafile fuzz targets: loads the bytes and, when they load,
// plays them onto a small bitmap. There is no GUI application object (the
// fuzzer owns the process and its exit), so texts are measured and placed
// but their glyphs are not drawn; the metafile tests draw them.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/picture/metafile.h"

namespace wl::fuzz {

inline void LoadAndPlay(std::span<const std::uint8_t> bytes) {
  const auto metafile = gdi::Metafile::Load(bytes);
  if (!metafile) return;
  if (metafile->HimetricWidth() < 1 || metafile->HimetricHeight() < 1) std::abort();
  auto bitmap = gdi::Bitmap::Create(24, 16, 32, false, true);
  constexpr std::uint32_t kBackground = 0xFF102030;
  bitmap->Fill(kBackground);
  gdi::DeviceContext dc(gdi::DeviceContext::Kind::Memory);
  dc.SelectBitmap(bitmap.get());
  metafile->Play(dc, 2, 1, 20, 14);
  dc.SelectBitmap(nullptr);
  // Nothing is drawn outside the rectangle, and a pixel either kept its
  // bytes or was painted (fourth byte 0).
  for (std::int32_t y = 0; y < 16; ++y) {
    for (std::int32_t x = 0; x < 24; ++x) {
      const std::uint32_t pixel = bitmap->Pixel(x, y);
      const bool inside = x >= 2 && x < 22 && y >= 1 && y < 15;
      if (pixel != kBackground && (!inside || (pixel >> 24) != 0)) std::abort();
    }
  }
}

// The bytes as they come, and as records behind the given header framed
// by frame (which turns the bytes into well-sized records of random types
// and contents) so that random data reach every record's player.
template <class Frame>
void FuzzMetafile(const std::vector<std::uint8_t>& header, std::span<const std::uint8_t> bytes, Frame frame) {
  LoadAndPlay(bytes);
  std::vector<std::uint8_t> framed = header;
  frame(bytes, framed);
  LoadAndPlay(framed);
}

inline void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace wl::fuzz
