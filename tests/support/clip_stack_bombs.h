#pragma once
// Small metafiles that ask for a great deal of region work through saved
// clips and region fills: a clip of some hundred thousand spans, then rounds
// of SAVEDC, EXCLUDECLIPRECT or INTERSECTCLIPRECT of a small square, a fill
// of the square's neighbourhood and RESTOREDC (or no restore, so that every
// saved clip is a region of its own); and page-sized FILLRGN and
// PAINTRGN records with a pattern brush. Shared by the tests and the
// benchmarks; the files are those of clip_bombs.h (one device unit a pixel,
// the bombs' solid brush, the mark last).
#include <cstdint>
#include <string_view>
#include <vector>

#include "support/clip_bombs.h"
#include "support/object_bombs.h"

namespace wl::test {

enum class ClipStackBomb {
  EmfSavedExclude,    // XOR clip, then rounds of save, EXCLUDECLIPRECT, fill, restore
  EmfSavedIntersect,  // the same with INTERSECTCLIPRECT
  WmfSavedExclude,    // a clip of excluded columns and rows, then the same rounds
  WmfSavedIntersect,
  EmfPatternRegions,  // rounds of FILLRGN and PAINTRGN of the page with a pattern brush
  EmfHatchedRegions,  // the same with a hatched brush, and a page RECTANGLE in each round
  EmfNestedSaves,     // rounds of save, EXCLUDECLIPRECT and fill, never restored: every saved clip differs
  WmfNestedSaves,
};

inline std::string_view ClipStackBombName(ClipStackBomb kind) {
  switch (kind) {
    case ClipStackBomb::EmfSavedExclude: return "emf-saved-exclude";
    case ClipStackBomb::EmfSavedIntersect: return "emf-saved-intersect";
    case ClipStackBomb::WmfSavedExclude: return "wmf-saved-exclude";
    case ClipStackBomb::WmfSavedIntersect: return "wmf-saved-intersect";
    case ClipStackBomb::EmfPatternRegions: return "emf-pattern-regions";
    case ClipStackBomb::EmfHatchedRegions: return "emf-hatched-regions";
    case ClipStackBomb::EmfNestedSaves: return "emf-nested-saves";
    case ClipStackBomb::WmfNestedSaves: return "wmf-nested-saves";
  }
  return "";
}

inline bool IsWindowsMetafile(ClipStackBomb kind) {
  return kind == ClipStackBomb::WmfSavedExclude || kind == ClipStackBomb::WmfSavedIntersect ||
         kind == ClipStackBomb::WmfNestedSaves;
}

struct ClipStackShape {
  ClipStackBomb kind;
  std::uint32_t pixels;   // the page is pixels x pixels
  std::uint32_t columns;  // the clip: columns 3i and rows 3i for i below these
  std::uint32_t rows;
  std::uint32_t rounds;
  std::uint32_t square = 8;  // the side of each round's rectangle; its fill is three times as wide
  std::uint32_t fills = 0;   // page fills through the clip after the rounds
};

namespace clip_stack_bombs {

using clip_bombs::Box;

// Round i's square: along a diagonal walk of the page that wraps around.
inline Box RoundSquare(const ClipStackShape& s, std::uint32_t i) {
  const std::uint32_t room = s.pixels - 3 * s.square;
  const std::uint32_t x = s.square + (i * 7 * s.square) % room;
  const std::uint32_t y = s.square + (i * 5 * s.square + i / 3) % room;
  return {x, y, x + s.square, y + s.square};
}
inline Box RoundFill(const ClipStackShape& s, std::uint32_t i) {
  const Box b = RoundSquare(s, i);
  return {b.left - s.square, b.top - s.square, b.right + s.square, b.bottom + s.square};
}

// The clip of the enhanced metafiles: the columns XORed into the whole
// page (the clip there is none), then the rows; the pixels of the page that
// are in both of them or in neither.
inline bool InXorClip(const ClipStackShape& s, std::uint32_t x, std::uint32_t y) {
  const bool column = x % 3 == 0 && x / 3 < s.columns, row = y % 3 == 0 && y / 3 < s.rows;
  return column == row;
}
// The clip of the Windows metafiles: the page less columns 3i + 1 and rows 3i + 1.
inline bool InExcludedGrid(const ClipStackShape& s, std::uint32_t x, std::uint32_t y) {
  return !(x % 3 == 1 && x / 3 < s.columns) && !(y % 3 == 1 && y / 3 < s.rows);
}

inline bool Exclude(ClipStackBomb kind) {
  return kind != ClipStackBomb::EmfSavedIntersect && kind != ClipStackBomb::WmfSavedIntersect;
}
inline bool Restores(ClipStackBomb kind) {
  return kind != ClipStackBomb::EmfNestedSaves && kind != ClipStackBomb::WmfNestedSaves;
}

inline std::vector<std::uint8_t> EmfSavedClips(const ClipStackShape& s) {
  return clip_bombs::ClipEmf(s.pixels, s.fills, [&](std::vector<std::uint8_t>& out) {
    std::vector<Box> columns, rows;
    for (std::uint32_t i = 0; i < s.columns; ++i) columns.push_back({3 * i, 0, 3 * i + 1, s.pixels});
    for (std::uint32_t i = 0; i < s.rows; ++i) rows.push_back({0, 3 * i, s.pixels, 3 * i + 1});
    clip_bombs::EmfSelectClipRegion(out, s.pixels, columns, 3);
    clip_bombs::EmfSelectClipRegion(out, s.pixels, rows, 3);
    const std::uint32_t clipRecord = Exclude(s.kind) ? 29 : 30;
    for (std::uint32_t i = 0; i < s.rounds; ++i) {
      const Box b = RoundSquare(s, i), f = RoundFill(s, i);
      EmfRecord(out, 33, {});  // SAVEDC
      EmfRecord(out, clipRecord, {b.left, b.top, b.right, b.bottom});
      EmfRecord(out, 43, {f.left, f.top, f.right, f.bottom});  // RECTANGLE
      if (Restores(s.kind)) EmfRecord(out, 34, {0xFFFFFFFF});  // RESTOREDC -1
    }
  });
}

inline void WmfClipRect(std::vector<std::uint8_t>& out, std::uint16_t function, const Box& b) {
  WmfRecord(out, function, {static_cast<std::uint16_t>(b.bottom), static_cast<std::uint16_t>(b.right),
                            static_cast<std::uint16_t>(b.top), static_cast<std::uint16_t>(b.left)});
}

inline std::vector<std::uint8_t> WmfSavedClips(const ClipStackShape& s) {
  return clip_bombs::ClipWmf(s.pixels, s.fills, [&](std::vector<std::uint8_t>& out) {
    for (std::uint32_t i = 0; i < s.columns; ++i) WmfClipRect(out, 0x0415, {3 * i + 1, 0, 3 * i + 2, s.pixels});
    for (std::uint32_t i = 0; i < s.rows; ++i) WmfClipRect(out, 0x0415, {0, 3 * i + 1, s.pixels, 3 * i + 2});
    const std::uint16_t clipRecord = Exclude(s.kind) ? 0x0415 : 0x0416;
    for (std::uint32_t i = 0; i < s.rounds; ++i) {
      const Box b = RoundSquare(s, i), f = RoundFill(s, i);
      WmfRecord(out, 0x001E, {});  // SAVEDC
      WmfClipRect(out, clipRecord, b);
      WmfClipRect(out, 0x041B, f);  // RECTANGLE
      if (Restores(s.kind)) WmfRecord(out, 0x0127, {0xFFFF});  // RESTOREDC -1
    }
  });
}

// A region record's data of one rectangle, the page.
inline void PageRegion(std::vector<std::uint8_t>& out, std::uint32_t pixels) {
  clip_bombs::PutRegionData(out, pixels, {{0, 0, pixels, pixels}});
}

// An 8 x 8 run-length pattern brush (or a hatched brush of
// kBombPenColour) in slot 3, selected; then rounds of FILLRGN with it and
// PAINTRGN of the page (and a RECTANGLE of the page for the hatched brush).
inline std::vector<std::uint8_t> EmfPatternRegions(const ClipStackShape& s) {
  constexpr std::uint32_t kEdge = 8;
  constexpr std::uint32_t kRegionData = 32 + 16;
  const bool hatched = s.kind == ClipStackBomb::EmfHatchedRegions;
  return clip_bombs::ClipEmf(s.pixels, s.fills, [&](std::vector<std::uint8_t>& out) {
    const auto bitsSize = static_cast<std::uint32_t>(bombs::RunLengthBits(kEdge, false).size());
    if (hatched) {
      EmfRecord(out, 39, {3, 2, kBombPenColour, 5});  // CREATEBRUSHINDIRECT: diagonal cross hatch
    } else {
      bombs::EmfBitmapRecord(out, 94, {3, 0, 32, 48, 80, bitsSize}, kEdge, false);  // CREATEDIBPATTERNBRUSHPT
    }
    EmfRecord(out, 37, {3});
    for (std::uint32_t i = 0; i < s.rounds; ++i) {
      if (hatched) EmfRecord(out, 43, {0, 0, s.pixels + 1, s.pixels + 1});
      Put32(out, 71);  // FILLRGN: bounds, data size, brush, data
      Put32(out, 32 + kRegionData);
      for (const std::uint32_t w : {0u, 0u, s.pixels, s.pixels, kRegionData, 3u}) Put32(out, w);
      PageRegion(out, s.pixels);
      Put32(out, 74);  // PAINTRGN: bounds, data size, data
      Put32(out, 28 + kRegionData);
      for (const std::uint32_t w : {0u, 0u, s.pixels, s.pixels, kRegionData}) Put32(out, w);
      PageRegion(out, s.pixels);
    }
    EmfRecord(out, 37, {1});  // the solid brush back
  });
}

}  // namespace clip_stack_bombs

inline std::vector<std::uint8_t> ClipStackBombFile(const ClipStackShape& s) {
  using namespace clip_stack_bombs;
  switch (s.kind) {
    case ClipStackBomb::EmfSavedExclude:
    case ClipStackBomb::EmfSavedIntersect:
    case ClipStackBomb::EmfNestedSaves: return EmfSavedClips(s);
    case ClipStackBomb::WmfSavedExclude:
    case ClipStackBomb::WmfSavedIntersect:
    case ClipStackBomb::WmfNestedSaves: return WmfSavedClips(s);
    case ClipStackBomb::EmfPatternRegions:
    case ClipStackBomb::EmfHatchedRegions: return EmfPatternRegions(s);
  }
  return {};
}

// The shapes of the reported files: a 1080 x 1080 page whose clip has about
// 130,000 spans and 6,000 rounds, and 20 rounds of region fills of an
// 8160 x 8160 page; and 4,000 saved clips that all differ.
inline std::vector<ClipStackShape> ReportedClipStackBombs() {
  return {
      {ClipStackBomb::EmfSavedExclude, 1080, 360, 180, 6000},
      {ClipStackBomb::EmfSavedIntersect, 1080, 360, 180, 6000},
      {ClipStackBomb::WmfSavedExclude, 1080, 360, 360, 6000},
      {ClipStackBomb::WmfSavedIntersect, 1080, 360, 360, 6000},
      {ClipStackBomb::EmfPatternRegions, 8160, 0, 0, 20},
      {ClipStackBomb::EmfHatchedRegions, 8160, 0, 0, 20},
      {ClipStackBomb::EmfNestedSaves, 1080, 360, 180, 4000},
      {ClipStackBomb::WmfNestedSaves, 1080, 360, 360, 4000},
  };
}

}  // namespace wl::test
