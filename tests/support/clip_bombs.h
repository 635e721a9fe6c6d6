#pragma once
// Small metafiles whose clip regions, region records and clip paths ask for
// a great deal of region work: clips of millions of rectangles, regions of
// tens of thousands of rectangles in no order, and a clip path of thousands
// of overlapping triangles. Shared by the tests and the benchmarks.
//
// The reference device maps one device unit onto one pixel of the picture
// at 96 dots per inch, so that regions, which are in device units, land on
// whole pixels. After the clip work each file paints the page `fills` times
// with kBombBrushColour through the clip, then drops the clip and paints its
// mark (kMarkColour over the top left eighth), so that a reader can tell
// whether the player reached the last record.
#include <cstdint>
#include <string_view>
#include <vector>

#include "support/metafile_records.h"
#include "support/picture_bombs.h"

namespace wl::test {

enum class ClipBomb {
  EmfXorStrips,       // count columns, then count rows, XORed into the clip; 2 x count pixels set
  EmfNestedHoles,     // count nested column holes cut out of the clip by EXCLUDECLIPRECT
  WmfNestedHoles,     // the same in a Windows metafile
  EmfClipRegion,      // one EXTSELECTCLIPRGN of count small rectangles in no order
  EmfFillRegion,      // one FILLRGN of count small rectangles in no order
  EmfClipPath,        // a clip path of count overlapping triangles
  EmfExcludedColumns, // count one-pixel columns excluded from the clip
  WmfExcludedColumns, // the same in a Windows metafile
};

inline std::string_view ClipBombName(ClipBomb kind) {
  switch (kind) {
    case ClipBomb::EmfXorStrips: return "emf-xor-strips";
    case ClipBomb::EmfNestedHoles: return "emf-nested-holes";
    case ClipBomb::WmfNestedHoles: return "wmf-nested-holes";
    case ClipBomb::EmfClipRegion: return "emf-clip-region";
    case ClipBomb::EmfFillRegion: return "emf-fill-region";
    case ClipBomb::EmfClipPath: return "emf-clip-path";
    case ClipBomb::EmfExcludedColumns: return "emf-excluded-columns";
    case ClipBomb::WmfExcludedColumns: return "wmf-excluded-columns";
  }
  return "";
}

struct ClipBombShape {
  ClipBomb kind;
  std::uint32_t pixels;  // the page is pixels x pixels
  std::uint32_t count;
  std::uint32_t fills = 1;
};

namespace clip_bombs {

// A small deterministic generator, so that every build makes the same files.
class Lcg {
 public:
  std::uint32_t Next(std::uint32_t below) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>((state_ >> 33) % below);
  }

 private:
  std::uint64_t state_ = 0x2545F4914F6CDD1DULL;
};

// The rectangles of the region kinds: count pixels of the page's
// checkerboard (x + y even) in no order, some more than once, so that the
// region is many short runs on every row.
struct Box {
  std::uint32_t left, top, right, bottom;
};
inline std::vector<Box> ScatteredBoxes(std::uint32_t pixels, std::uint32_t count) {
  Lcg random;
  std::vector<Box> boxes;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t y = random.Next(pixels);
    const std::uint32_t x = (random.Next(pixels / 2) * 2 + y % 2) % pixels;
    boxes.push_back({x, y, x + 1, y + 1});
  }
  return boxes;
}

// A region's data (RGNDATA): the header, then the rectangles.
inline void PutRegionData(std::vector<std::uint8_t>& out, std::uint32_t pixels, const std::vector<Box>& boxes) {
  const auto count = static_cast<std::uint32_t>(boxes.size());
  for (const std::uint32_t w : {32u, 1u, count, count * 16, 0u, 0u, pixels, pixels}) Put32(out, w);
  for (const Box& b : boxes) {
    for (const std::uint32_t w : {b.left, b.top, b.right, b.bottom}) Put32(out, w);
  }
}

// EXTSELECTCLIPRGN with mode (RGN_AND 1 ... RGN_COPY 5); no boxes and
// RGN_COPY drop the clip.
inline void EmfSelectClipRegion(std::vector<std::uint8_t>& out, std::uint32_t pixels, const std::vector<Box>& boxes,
                                std::uint32_t mode) {
  const auto data = static_cast<std::uint32_t>(boxes.empty() ? 0 : 32 + boxes.size() * 16);
  Put32(out, 75);
  Put32(out, 16 + data);
  Put32(out, data);
  Put32(out, mode);
  if (!boxes.empty()) PutRegionData(out, pixels, boxes);
}

// An enhanced metafile of pixels x pixels with the bombs' solid brush and
// the null pen; body appends the clip records, then come the page fills,
// the clip dropped and the mark.
template <class Body>
std::vector<std::uint8_t> ClipEmf(std::uint32_t pixels, std::uint32_t fills, Body body) {
  const std::uint32_t frame = bombs::HimetricFor(pixels);
  std::vector<std::uint8_t> out;
  // Device size and millimetres chosen so that the frame spans pixels device units.
  EmfRecord(out, 1, {0, 0, pixels, pixels, 0, 0, frame, frame, 0x464D4520, 0x10000, 0, 0, 4, 0, 0, 0,
                     pixels * 100, pixels * 100, frame, frame});
  EmfRecord(out, 39, {1, 0, kBombBrushColour, 0});  // CREATEBRUSHINDIRECT 1: solid
  EmfRecord(out, 37, {1});
  EmfRecord(out, 37, {0x80000008});  // SELECTOBJECT NULL_PEN
  body(out);
  for (std::uint32_t i = 0; i < fills; ++i) EmfRecord(out, 43, {0, 0, pixels + 1, pixels + 1});
  EmfSelectClipRegion(out, pixels, {}, 5);
  EmfRecord(out, 39, {2, 0, kMarkColour, 0});
  EmfRecord(out, 37, {2});
  EmfRecord(out, 43, {0, 0, pixels / 8, pixels / 8});
  EmfRecord(out, 14, {0, 16, 20});  // EOF
  const auto size = static_cast<std::uint32_t>(out.size());
  for (int i = 0; i < 4; ++i) out[48 + i] = static_cast<std::uint8_t>(size >> (8 * i));
  return out;
}

// The same as a placeable Windows metafile at 96 units per inch.
template <class Body>
std::vector<std::uint8_t> ClipWmf(std::uint32_t pixels, std::uint32_t fills, Body body) {
  // The placeable header (key, handle, bounds, units per inch, reserved,
  // checksum), then the metafile header: in memory, 9 words, version 3,
  // size, 3 objects, largest record, no parameters.
  std::vector<std::uint8_t> out;
  const auto size = static_cast<std::uint16_t>(pixels);
  for (const std::uint16_t w : {0xCDD7, 0x9AC6, 0, 0, 0, static_cast<int>(size), static_cast<int>(size), 96, 0, 0, 0,
                                1, 9, 0x300, 0, 0, 3, 0, 0, 0}) {
    Put16(out, w);
  }
  // Object 0 the null pen, object 1 the solid brush.
  WmfRecord(out, 0x02FA, {5, 0, 0, 0, 0});  // CREATEPENINDIRECT
  WmfRecord(out, 0x012D, {0});              // SELECTOBJECT
  WmfRecord(out, 0x02FC, {0, kBombBrushColour & 0xFFFF, kBombBrushColour >> 16, 0});  // CREATEBRUSHINDIRECT
  WmfRecord(out, 0x012D, {1});
  body(out);
  const auto edge = static_cast<std::uint16_t>(pixels + 1);
  for (std::uint32_t i = 0; i < fills; ++i) WmfRecord(out, 0x041B, {edge, edge, 0, 0});  // bottom, right, top, left
  WmfRecord(out, 0x012C, {0});  // SELECTCLIPREGION: none
  WmfRecord(out, 0x02FC, {0, kMarkColour & 0xFFFF, kMarkColour >> 16, 0});
  WmfRecord(out, 0x012D, {2});
  const auto eighth = static_cast<std::uint16_t>(pixels / 8);
  WmfRecord(out, 0x041B, {eighth, eighth, 0, 0});
  WmfRecord(out, 0x0000, {});
  return out;
}

// Hole i: column 2i, rows i to pixels - i, each inside the rows of the one before.
inline Box NestedHole(std::uint32_t pixels, std::uint32_t i) { return {2 * i, i, 2 * i + 1, pixels - i}; }
inline Box ExcludedColumn(std::uint32_t pixels, std::uint32_t i) { return {3 * i + 1, 0, 3 * i + 2, pixels}; }

inline std::vector<std::uint8_t> EmfExcludedBoxes(const ClipBombShape& s, Box (*box)(std::uint32_t, std::uint32_t)) {
  return ClipEmf(s.pixels, s.fills, [&](std::vector<std::uint8_t>& out) {
    for (std::uint32_t i = 0; i < s.count; ++i) {
      const Box b = box(s.pixels, i);
      EmfRecord(out, 29, {b.left, b.top, b.right, b.bottom});  // EXCLUDECLIPRECT
    }
  });
}

inline std::vector<std::uint8_t> WmfExcludedBoxes(const ClipBombShape& s, Box (*box)(std::uint32_t, std::uint32_t)) {
  return ClipWmf(s.pixels, s.fills, [&](std::vector<std::uint8_t>& out) {
    for (std::uint32_t i = 0; i < s.count; ++i) {
      const Box b = box(s.pixels, i);
      WmfRecord(out, 0x0415, {static_cast<std::uint16_t>(b.bottom), static_cast<std::uint16_t>(b.right),
                              static_cast<std::uint16_t>(b.top), static_cast<std::uint16_t>(b.left)});
    }
  });
}

// Columns 3i, then rows 3i, for i below count, each set XORed into the
// clip by one record; then pixels set at scattered places.
inline std::vector<std::uint8_t> EmfXorStrips(const ClipBombShape& s) {
  return ClipEmf(s.pixels, s.fills, [&](std::vector<std::uint8_t>& out) {
    std::vector<Box> columns, rows;
    for (std::uint32_t i = 0; i < s.count; ++i) {
      columns.push_back({3 * i, 0, 3 * i + 1, s.pixels});
      rows.push_back({0, 3 * i, s.pixels, 3 * i + 1});
    }
    EmfSelectClipRegion(out, s.pixels, columns, 3);
    EmfSelectClipRegion(out, s.pixels, rows, 3);
    Lcg random;
    for (std::uint32_t i = 0; i < 2 * s.count; ++i) {
      EmfRecord(out, 15, {random.Next(s.pixels), random.Next(s.pixels), kBombPenColour});  // SETPIXELV
    }
  });
}

inline std::vector<std::uint8_t> EmfFillRegion(const ClipBombShape& s) {
  return ClipEmf(s.pixels, 0, [&](std::vector<std::uint8_t>& out) {
    const std::vector<Box> boxes = ScatteredBoxes(s.pixels, s.count);
    Put32(out, 71);  // FILLRGN: bounds, data size, brush, data
    Put32(out, static_cast<std::uint32_t>(32 + 32 + boxes.size() * 16));
    for (const std::uint32_t w : {0u, 0u, s.pixels, s.pixels, static_cast<std::uint32_t>(32 + boxes.size() * 16), 1u}) {
      Put32(out, w);
    }
    PutRegionData(out, s.pixels, boxes);
  });
}

// Triangles of about a tenth of the page at scattered places, as one
// POLYPOLYGON16 in a path bracket, then SELECTCLIPPATH with RGN_COPY.
inline std::vector<std::uint8_t> EmfClipPath(const ClipBombShape& s) {
  return ClipEmf(s.pixels, s.fills, [&](std::vector<std::uint8_t>& out) {
    EmfRecord(out, 59, {});  // BEGINPATH
    Put32(out, 91);          // POLYPOLYGON16: bounds, polygons, points, counts, points
    Put32(out, 32 + s.count * 4 + s.count * 12);
    for (const std::uint32_t w : {0u, 0u, s.pixels, s.pixels, s.count, 3 * s.count}) Put32(out, w);
    for (std::uint32_t i = 0; i < s.count; ++i) Put32(out, 3);
    Lcg random;
    const std::uint32_t size = s.pixels / 10 + 1;
    for (std::uint32_t i = 0; i < s.count; ++i) {
      const std::uint32_t x = random.Next(s.pixels - size), y = random.Next(s.pixels - size);
      for (const std::uint32_t w : {x, y, x + size, y + random.Next(size), x + random.Next(size), y + size}) Put16(out, w);
    }
    EmfRecord(out, 60, {});      // ENDPATH
    EmfRecord(out, 67, {5});     // SELECTCLIPPATH: RGN_COPY
  });
}

}  // namespace clip_bombs

inline std::vector<std::uint8_t> ClipBombFile(const ClipBombShape& s) {
  using namespace clip_bombs;
  switch (s.kind) {
    case ClipBomb::EmfXorStrips: return EmfXorStrips(s);
    case ClipBomb::EmfNestedHoles: return EmfExcludedBoxes(s, NestedHole);
    case ClipBomb::WmfNestedHoles: return WmfExcludedBoxes(s, NestedHole);
    case ClipBomb::EmfClipRegion:
      return ClipEmf(s.pixels, s.fills, [&](std::vector<std::uint8_t>& out) {
        EmfSelectClipRegion(out, s.pixels, ScatteredBoxes(s.pixels, s.count), 5);
      });
    case ClipBomb::EmfFillRegion: return EmfFillRegion(s);
    case ClipBomb::EmfClipPath: return EmfClipPath(s);
    case ClipBomb::EmfExcludedColumns: return EmfExcludedBoxes(s, ExcludedColumn);
    case ClipBomb::WmfExcludedColumns: return WmfExcludedBoxes(s, ExcludedColumn);
  }
  return {};
}

// The shapes of the reported files.
inline std::vector<ClipBombShape> ReportedClipBombs() {
  return {
      {ClipBomb::EmfXorStrips, 3072, 1000},
      {ClipBomb::EmfXorStrips, 8160, 2700},
      {ClipBomb::EmfNestedHoles, 3072, 1000},
      {ClipBomb::EmfNestedHoles, 8160, 2700},
      {ClipBomb::WmfNestedHoles, 4096, 2000},
      {ClipBomb::EmfClipRegion, 96, 50000},
      {ClipBomb::EmfFillRegion, 96, 50000},
      {ClipBomb::EmfClipPath, 256, 3501},
      {ClipBomb::EmfExcludedColumns, 2048, 680, 1},
      {ClipBomb::EmfExcludedColumns, 2048, 680, 10},
      {ClipBomb::EmfExcludedColumns, 2048, 680, 100},
      {ClipBomb::WmfExcludedColumns, 2048, 680, 1},
      {ClipBomb::WmfExcludedColumns, 2048, 680, 10},
      {ClipBomb::WmfExcludedColumns, 2048, 680, 100},
  };
}

inline bool IsWindowsMetafile(ClipBomb kind) {
  return kind == ClipBomb::WmfNestedHoles || kind == ClipBomb::WmfExcludedColumns;
}

}  // namespace wl::test
