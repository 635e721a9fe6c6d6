#pragma once
// Small metafiles whose bitmaps and objects ask the player for a great deal
// of memory or work: run-length bitmaps of 16 M pixels in 8 KB stretched onto
// a small page, pattern brushes of such bitmaps kept in the object table,
// and palettes created until a Windows metafile's table is full and past it.
// Shared by the tests and the benchmarks.
//
// Every metafile ends with the mark of picture_bombs.h: a rectangle of
// kMarkColour over the top left eighth of the page.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "support/metafile_records.h"
#include "support/picture_bombs.h"

namespace wl::test {

enum class ObjectBomb {
  EmfStretchRle8,  // STRETCHDIBITS records of one RLE8 bitmap over the page
  EmfStretchRle4,  // the same in RLE4
  WmfStretchRle8,  // DIBSTRETCHBLT records of one RLE8 bitmap over the page
  WmfStretchRle4,
  EmfPatternBrushes,  // CREATEDIBPATTERNBRUSHPT of RLE8 bitmaps, each in a slot of its own
  WmfPatternBrushes,  // DIBCREATEPATTERNBRUSH of RLE8 bitmaps
  EmfPatternBrushChurn,  // each pattern brush made, used once, put aside and deleted
  WmfPatternBrushChurn,
  WmfPalettes,        // CREATEPALETTE records, more than the table has slots
  EmfPatternFills,    // page-sized rectangles filled with one pattern brush
};

// Names in the order of the kinds.
inline std::string_view ObjectBombName(ObjectBomb kind) {
  constexpr std::array<std::string_view, 10> kNames{
      "emf-stretch-rle8",    "emf-stretch-rle4",        "wmf-stretch-rle8",        "wmf-stretch-rle4", "emf-pattern-brushes",
      "wmf-pattern-brushes", "emf-pattern-brush-churn", "wmf-pattern-brush-churn", "wmf-palettes",     "emf-pattern-fills"};
  return kNames[static_cast<std::size_t>(kind)];
}

// The two colours (0x00BBGGRR) of the bitmaps: the first fills them, the
// second their top left quadrant when they are at most 510 pixels wide.
inline constexpr std::uint32_t kBitmapColour = 0x00A0B0C0;
inline constexpr std::uint32_t kBitmapQuadrantColour = 0x00204080;
// The most slots a Windows metafile's table can have.
inline constexpr std::uint32_t kWmfMaxObjects = 65535;

namespace bombs {

// A run-length bitmap of edge x edge, bottom row first: every row ends with
// an end-of-line code, and the rows of the top half start with a run of
// index 1 over their left half when that fits one run. Two bytes a row for
// a large bitmap.
inline std::vector<std::uint8_t> RunLengthBits(std::uint32_t edge, bool four) {
  constexpr std::uint32_t kLongestRun = 255;
  const std::uint32_t quadrant = edge / 2 <= kLongestRun ? edge / 2 : 0;
  std::vector<std::uint8_t> bits;
  for (std::uint32_t y = 0; y < edge; ++y) {
    if (y >= edge - edge / 2 && quadrant > 0) {
      bits.push_back(static_cast<std::uint8_t>(quadrant));
      bits.push_back(four ? 0x11 : 0x01);
    }
    bits.insert(bits.end(), {0, 0});
  }
  bits.insert(bits.end(), {0, 1});
  while (bits.size() % 4 != 0) bits.push_back(0);
  return bits;
}

// Its info header and two-colour table (48 bytes).
inline void RunLengthInfo(std::vector<std::uint8_t>& out, std::uint32_t edge, bool four, std::uint32_t bitsSize) {
  for (const std::uint32_t w : {40u, edge, edge, four ? 0x00040001u : 0x00080001u, four ? 2u : 1u, bitsSize, 0u, 0u, 2u, 0u}) {
    Put32(out, w);
  }
  for (const std::uint32_t colour : {kBitmapColour, kBitmapQuadrantColour}) {
    Put32(out, ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF));  // blue, green, red
  }
}

// An enhanced metafile record of type whose words come before a bitmap,
// with the record's size counted.
inline void EmfBitmapRecord(std::vector<std::uint8_t>& out, std::uint32_t type, const std::vector<std::uint32_t>& words,
                            std::uint32_t edge, bool four) {
  const std::vector<std::uint8_t> bits = RunLengthBits(edge, four);
  const auto size = static_cast<std::uint32_t>(8 + words.size() * 4 + 48 + bits.size());
  Put32(out, type);
  Put32(out, size);
  for (const std::uint32_t w : words) Put32(out, w);
  RunLengthInfo(out, edge, four, static_cast<std::uint32_t>(bits.size()));
  out.insert(out.end(), bits.begin(), bits.end());
}

// A Windows metafile record of function with a packed bitmap after words.
inline void WmfBitmapRecord(std::vector<std::uint8_t>& out, std::uint16_t function, const std::vector<std::uint16_t>& words,
                            std::uint32_t edge, bool four) {
  const std::vector<std::uint8_t> bits = RunLengthBits(edge, four);
  Put32(out, static_cast<std::uint32_t>((6 + words.size() * 2 + 48 + bits.size()) / 2));
  Put16(out, function);
  for (const std::uint16_t w : words) Put16(out, w);
  RunLengthInfo(out, edge, four, static_cast<std::uint32_t>(bits.size()));
  out.insert(out.end(), bits.begin(), bits.end());
}

// A placeable Windows metafile of pixels x pixels at 96 units per inch (one
// logical unit a pixel) with a table of objects slots. Its first record puts
// a null pen in slot 0 and selects it; body appends the records before the
// mark, which deletes slot 0 to make its brush there.
template <class Body>
std::vector<std::uint8_t> Wmf(std::uint32_t pixels, std::uint32_t objects, Body body) {
  std::vector<std::uint8_t> out;
  Put32(out, 0x9AC6CDD7);
  for (const std::uint32_t w : {0u, 0u, 0u, pixels, pixels, 96u}) Put16(out, w);
  Put32(out, 0);
  Put16(out, 0);  // checksum, not checked
  for (const std::uint32_t w : {1u, 9u, 0x300u, 0u, 0u, objects, 0u, 0u, 0u}) Put16(out, w);
  WmfRecord(out, 0x02FA, {5, 0, 0, 0, 0});  // CREATEPENINDIRECT: null pen
  WmfRecord(out, 0x012D, {0});
  body(out);
  const auto eighth = static_cast<std::uint16_t>(pixels / 8);
  WmfRecord(out, 0x01F0, {0});  // DELETEOBJECT
  WmfRecord(out, 0x02FC, {0, kMarkColour & 0xFFFF, kMarkColour >> 16, 0});
  WmfRecord(out, 0x012D, {0});
  WmfRecord(out, 0x041B, {eighth, eighth, 0, 0});
  WmfRecord(out, 0x0000, {});
  return out;
}

// A rectangle over the left or the right half of a Windows metafile's page.
inline void WmfHalfRectangle(std::vector<std::uint8_t>& out, std::uint32_t pixels, bool right) {
  const auto edge = static_cast<std::uint16_t>(pixels);
  const auto half = static_cast<std::uint16_t>(pixels / 2);
  WmfRecord(out, 0x041B, {edge, right ? edge : half, 0, right ? half : std::uint16_t{0}});
}

// The same in an enhanced metafile of bombs::Emf, whose page is page device units.
inline void EmfHalfRectangle(std::vector<std::uint8_t>& out, std::uint32_t page, bool right) {
  EmfRecord(out, 43, {right ? page / 2 : 0, 0, right ? page : page / 2, page});
}

// bombs::Emf with a table of handles slots.
template <class Body>
std::vector<std::uint8_t> EmfWithHandles(std::uint32_t pixels, std::uint32_t handles, Body body) {
  std::vector<std::uint8_t> out = Emf(pixels, 0, body);
  out[56] = static_cast<std::uint8_t>(handles);
  out[57] = static_cast<std::uint8_t>(handles >> 8);
  return out;
}

}  // namespace bombs

// The object bombs on a page of pixels x pixels: count records of a bitmap
// of edge x edge (stretched over the page, or made pattern brushes), or
// count palettes, or count page-sized rectangles filled with a pattern
// brush of edge x edge. The brushes fill the left half of the page with the first
// brush and the right half with the last; brushes made one at a time fill
// the halves in turn.
inline std::vector<std::uint8_t> ObjectBombFile(ObjectBomb kind, std::uint32_t pixels, std::uint32_t edge,
                                                std::uint32_t count) {
  using namespace bombs;
  const std::uint32_t page = HimetricFor(pixels) / 100 * kDevicePixelsPerMm + 1;
  const bool four = kind == ObjectBomb::EmfStretchRle4 || kind == ObjectBomb::WmfStretchRle4;
  const auto side = static_cast<std::uint16_t>(pixels);
  const auto bitmap = static_cast<std::uint16_t>(edge);
  switch (kind) {
    case ObjectBomb::EmfStretchRle8:
    case ObjectBomb::EmfStretchRle4:
      return Emf(pixels, 0, [&](std::vector<std::uint8_t>& out) {
        const std::uint32_t bitsSize = static_cast<std::uint32_t>(RunLengthBits(edge, four).size());
        for (std::uint32_t i = 0; i < count; ++i) {
          // STRETCHDIBITS: bounds, destination, source, bitmap at 80 and 128, SRCCOPY, destination size
          EmfBitmapRecord(out, 81, {0, 0, page, page, 0, 0, 0, 0, edge, edge, 80, 48, 128, bitsSize, 0, 0x00CC0020,
                                    page, page}, edge, four);
        }
      });
    case ObjectBomb::WmfStretchRle8:
    case ObjectBomb::WmfStretchRle4:
      return Wmf(pixels, 1, [&](std::vector<std::uint8_t>& out) {
        for (std::uint32_t i = 0; i < count; ++i) {
          // DIBSTRETCHBLT: SRCCOPY, source height, width, y, x, destination height, width, y, x
          WmfBitmapRecord(out, 0x0B41, {0x0020, 0x00CC, bitmap, bitmap, 0, 0, side, side, 0, 0}, edge, four);
        }
      });
    case ObjectBomb::EmfPatternBrushes:
      return EmfWithHandles(pixels, 4 + count, [&](std::vector<std::uint8_t>& out) {
        const std::uint32_t bitsSize = static_cast<std::uint32_t>(RunLengthBits(edge, false).size());
        for (std::uint32_t i = 0; i < count; ++i) {
          // CREATEDIBPATTERNBRUSHPT: slot, colours, bitmap at 32 and 80
          EmfBitmapRecord(out, 94, {4 + i, 0, 32, 48, 80, bitsSize}, edge, false);
        }
        EmfRecord(out, 37, {4});
        EmfHalfRectangle(out, page, false);
        EmfRecord(out, 37, {3 + count});
        EmfHalfRectangle(out, page, true);
      });
    case ObjectBomb::WmfPatternBrushes:
      return Wmf(pixels, 1 + count, [&](std::vector<std::uint8_t>& out) {
        // DIBCREATEPATTERNBRUSH: BS_DIBPATTERN, colours; each takes the lowest free slot, 1 on
        for (std::uint32_t i = 0; i < count; ++i) WmfBitmapRecord(out, 0x0142, {5, 0}, edge, false);
        WmfRecord(out, 0x012D, {1});
        WmfHalfRectangle(out, pixels, false);
        WmfRecord(out, 0x012D, {static_cast<std::uint16_t>(count)});
        WmfHalfRectangle(out, pixels, true);
      });
    case ObjectBomb::EmfPatternBrushChurn:
      return EmfWithHandles(pixels, 5, [&](std::vector<std::uint8_t>& out) {
        const std::uint32_t bitsSize = static_cast<std::uint32_t>(RunLengthBits(edge, false).size());
        for (std::uint32_t i = 0; i < count; ++i) {
          EmfBitmapRecord(out, 94, {4, 0, 32, 48, 80, bitsSize}, edge, false);
          EmfRecord(out, 37, {4});
          EmfHalfRectangle(out, page, i % 2 != 0);
          EmfRecord(out, 37, {0x80000000});  // SELECTOBJECT WHITE_BRUSH
          EmfRecord(out, 40, {4});           // DELETEOBJECT
        }
      });
    case ObjectBomb::WmfPatternBrushChurn:
      return Wmf(pixels, 3, [&](std::vector<std::uint8_t>& out) {
        WmfRecord(out, 0x02FC, {0, kBombBrushColour & 0xFFFF, kBombBrushColour >> 16, 0});  // slot 1: solid
        for (std::uint32_t i = 0; i < count; ++i) {
          WmfBitmapRecord(out, 0x0142, {5, 0}, edge, false);  // slot 2
          WmfRecord(out, 0x012D, {2});
          WmfHalfRectangle(out, pixels, i % 2 != 0);
          WmfRecord(out, 0x012D, {1});
          WmfRecord(out, 0x01F0, {2});
        }
      });
    case ObjectBomb::WmfPalettes:
      return Wmf(pixels, kWmfMaxObjects, [&](std::vector<std::uint8_t>& out) {
        for (std::uint32_t i = 0; i < count; ++i) WmfRecord(out, 0x00F7, {});  // CREATEPALETTE, no entries
      });
    case ObjectBomb::EmfPatternFills:
      return EmfWithHandles(pixels, 5, [&](std::vector<std::uint8_t>& out) {
        const std::uint32_t bitsSize = static_cast<std::uint32_t>(RunLengthBits(edge, false).size());
        EmfBitmapRecord(out, 94, {4, 0, 32, 48, 80, bitsSize}, edge, false);
        EmfRecord(out, 37, {4});
        for (std::uint32_t i = 0; i < count; ++i) EmfRecord(out, 43, {0, 0, page, page});
      });
  }
  return {};
}

// The bombs at the sizes of the reported files, all on a 96 x 96 page:
// 120 stretched 4096 x 4096 bitmaps, count 4096 x 4096 pattern brushes (16
// or 120), 165,000 palettes.
inline std::vector<std::uint8_t> ObjectBombFile(ObjectBomb kind, std::uint32_t count) {
  constexpr std::uint32_t kPage = 96;
  constexpr std::uint32_t kEdge = 4096;
  return ObjectBombFile(kind, kPage, kEdge, count);
}

}  // namespace wl::test
