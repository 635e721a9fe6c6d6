#include "platform/picture/gif_palette_picture.h"

#include <algorithm>
#include <array>
#include <cstring>

#include <gif_lib.h>

namespace wl::gdi {
namespace {

// Larger first images are refused: 64 M pixels, as for the other decoders.
constexpr std::int64_t kMaxGifPixels = std::int64_t{1} << 26;
// An LZW code stands for at most 4096 pixels, and only once the code table
// has grown to 12-bit codes, so a byte of image data describes no more than
// 8 / 12 x 4096 pixels; an image claiming more than that of the bytes left
// cannot be real.
constexpr std::int64_t kMaxPixelsPerDataByte = 2731;

struct MemoryReader {
  std::span<const std::uint8_t> bytes;
  std::size_t position = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* out, int wanted) {
  auto* reader = static_cast<MemoryReader*>(gif->UserData);
  if (wanted <= 0) return 0;
  const std::size_t count = std::min(static_cast<std::size_t>(wanted), reader->bytes.size() - reader->position);
  std::memcpy(out, reader->bytes.data() + reader->position, count);
  reader->position += count;
  return static_cast<int>(count);
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

// What the blocks before the first image tell about it.
struct ImageSetting {
  int transparentIndex = -1;  // of the last graphic control extension
};

void ReadGraphicControl(const GifByteType* block, ImageSetting& setting) {
  // block[0] is the block length (4), then packed, delay (2), transparent index.
  if (block[0] >= 4) setting.transparentIndex = (block[1] & 1) != 0 ? block[4] : -1;
}

bool SkipExtension(GifFileType* gif, ImageSetting& setting) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
  if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) ReadGraphicControl(block, setting);
  while (block != nullptr) {
    if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
  }
  return true;
}

bool PositionAtFirstImage(GifFileType* gif, ImageSetting& setting) {
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return false;
    if (type == IMAGE_DESC_RECORD_TYPE) return DGifGetImageDesc(gif) != GIF_ERROR;
    if (type != EXTENSION_RECORD_TYPE) return false;  // trailer before any image
    if (!SkipExtension(gif, setting)) return false;
  }
}

// Rows in the order the data hold them: four passes when interlaced.
std::vector<std::int32_t> RowOrder(std::int32_t height, bool interlaced) {
  std::vector<std::int32_t> rows;
  rows.reserve(static_cast<std::size_t>(height));
  if (!interlaced) {
    for (std::int32_t y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  constexpr std::array<std::int32_t, 4> kStart{0, 4, 2, 1};
  constexpr std::array<std::int32_t, 4> kStep{8, 8, 4, 2};
  for (std::size_t pass = 0; pass < kStart.size(); ++pass) {
    for (std::int32_t y = kStart[pass]; y < height; y += kStep[pass]) rows.push_back(y);
  }
  return rows;
}

// Whether every index of row is below entries. For a table of a power of
// two entries (every table a GIF can hold) that is no index with a bit at
// or above the table's size: the bits of all of them at once, eight a load.
bool IndexesBelow(std::span<const std::uint8_t> row, std::size_t entries) {
  if ((entries & (entries - 1)) != 0) {
    return std::none_of(row.begin(), row.end(), [entries](std::uint8_t i) { return i >= entries; });
  }
  std::uint64_t bits = 0;
  std::size_t i = 0;
  for (std::uint64_t word = 0; i + 8 <= row.size(); i += 8) {
    std::memcpy(&word, row.data() + i, 8);
    bits |= word;
  }
  for (; i < row.size(); ++i) bits |= row[i];
  bits |= bits >> 32;
  bits |= bits >> 16;
  bits |= bits >> 8;
  return (bits & 0xFF & ~std::uint64_t{entries - 1}) == 0;
}

// Reads the pixel rows. The data may stop short of the last pixel with their
// block structure intact (an early end code, or the codes running out): the
// pixels not given keep the fill index. Running out of bytes altogether is a
// cut-off file and fails.
// Every row read (in part or whole) must hold only indexes of the table;
// the rows never reached hold the fill index.
bool ReadRows(GifFileType* gif, Bitmap& bitmap, std::size_t entries) {
  const auto width = static_cast<std::size_t>(bitmap.Width());
  const auto withinTable = [&](std::int32_t y) { return IndexesBelow(bitmap.Row(y).first(width), entries); };
  for (const std::int32_t y : RowOrder(bitmap.Height(), gif->Image.Interlace)) {
    if (DGifGetLine(gif, bitmap.Row(y).data(), static_cast<int>(width)) == GIF_ERROR) {
      const bool shortData = gif->Error == D_GIF_ERR_EOF_TOO_SOON || gif->Error == D_GIF_ERR_IMAGE_DEFECT;
      return shortData && withinTable(y);
    }
    if (!withinTable(y)) return false;
  }
  return true;
}

std::vector<RgbQuad> PaletteOf(const ColorMapObject& map) {
  std::vector<RgbQuad> palette(static_cast<std::size_t>(map.ColorCount));
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const GifColorType& c = map.Colors[i];
    palette[i] = RgbQuad{c.Blue, c.Green, c.Red, 0};
  }
  return palette;
}

std::unique_ptr<Bitmap> DecodeFirstImage(GifFileType* gif, const MemoryReader& reader, const PixelSizeCheck& wanted) {
  ImageSetting setting;
  if (!PositionAtFirstImage(gif, setting)) return nullptr;
  const GifImageDesc& image = gif->Image;
  const ColorMapObject* map = image.ColorMap != nullptr ? image.ColorMap : gif->SColorMap;
  if (map == nullptr || map->ColorCount < 1 || map->ColorCount > 256) return nullptr;
  const std::int64_t pixels = std::int64_t{image.Width} * image.Height;
  const auto bytesLeft = static_cast<std::int64_t>(reader.bytes.size() - reader.position);
  if (image.Width < 1 || image.Height < 1 || pixels > kMaxGifPixels || pixels > bytesLeft * kMaxPixelsPerDataByte ||
      !SizeWanted(wanted, image.Width, image.Height)) {
    return nullptr;
  }
  auto bitmap = Bitmap::Create(image.Width, image.Height, 8, false, true);
  if (!bitmap) return nullptr;
  const auto entries = static_cast<std::size_t>(map->ColorCount);
  // Pixels the data leave out stay transparent where the image has a
  // transparent colour in its table.
  const bool fillTransparent = setting.transparentIndex >= 0 && static_cast<std::size_t>(setting.transparentIndex) < entries;
  const auto fill = static_cast<std::uint8_t>(fillTransparent ? setting.transparentIndex : 0);
  std::fill(bitmap->Bits().begin(), bitmap->Bits().end(), fill);
  if (!ReadRows(gif, *bitmap, entries)) return nullptr;
  bitmap->Palette() = PaletteOf(*map);
  return bitmap;
}

}  // namespace

std::unique_ptr<Bitmap> DecodeGifToPalette(std::span<const std::uint8_t> bytes, const PixelSizeCheck& wanted) {
  if (bytes.size() < 13) return nullptr;
  MemoryReader reader{bytes, 0};
  int error = 0;
  GifHandle gif(DGifOpen(&reader, ReadFromMemory, &error));
  if (!gif) return nullptr;
  return DecodeFirstImage(gif.get(), reader, wanted);
}

}  // namespace wl::gdi
