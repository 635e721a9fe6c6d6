#pragma once
// Small metafiles whose geometry lies almost all outside the picture: wide
// and dashed strokes of polylines, beziers and paths far beyond the page,
// clip paths of long runs of far curves, and clip paths of many stars under a
// rotated and sheared world transform. Each draws one line (or curve) across
// the page too, so that the stroke cannot be skipped whole. Shared by the
// tests and the benchmarks.
//
// The files are built like the clip bombs (clip_bombs.h): one device unit is
// one pixel of the picture, the page fills and the mark come last, so that a
// reader can tell whether the player reached the last record.
#include <bit>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "support/clip_bombs.h"

namespace wl::test {

enum class GeometryBomb {
  EmfFarPolyline,          // POLYLINE16: a line across the page, then count - 2 points far above it
  EmfFarBeziers,           // POLYBEZIER16: a curve across the page, then curves far above it
  EmfStrokedPath,          // the far polyline in a path bracket, then STROKEPATH
  EmfStrokedFilledBeziers, // the far beziers in a path bracket, then STROKEANDFILLPATH
  WmfFarPolylines,         // records POLYLINE records of count points, each with a line across the page
  EmfFarBezierClipPath,    // a clip path of one POLYBEZIERTO16 of count points, almost all far above
  EmfRotatedClipPaths,     // count excluded holes, then 4 clip paths of `records` stars, rotated and sheared
};

inline std::string_view GeometryBombName(GeometryBomb kind) {
  switch (kind) {
    case GeometryBomb::EmfFarPolyline: return "emf-far-polyline";
    case GeometryBomb::EmfFarBeziers: return "emf-far-beziers";
    case GeometryBomb::EmfStrokedPath: return "emf-stroked-path";
    case GeometryBomb::EmfStrokedFilledBeziers: return "emf-stroked-filled-beziers";
    case GeometryBomb::WmfFarPolylines: return "wmf-far-polylines";
    case GeometryBomb::EmfFarBezierClipPath: return "emf-far-bezier-clip-path";
    case GeometryBomb::EmfRotatedClipPaths: return "emf-rotated-clip-paths";
  }
  return "";
}

// The pen's dash style (PS_SOLID 0, PS_DASH 1, PS_DASHDOT 3) and join (PS_JOIN_MITER 0x2000).
inline constexpr std::uint32_t kSolidPen = 0;
inline constexpr std::uint32_t kDashPen = 1;
inline constexpr std::uint32_t kDashDotPen = 3;
inline constexpr std::uint32_t kMitredSolidPen = 0x2000;

struct GeometryBombShape {
  GeometryBomb kind;
  std::uint32_t pixels = 96;  // the page is pixels x pixels
  std::uint32_t count = 0;    // points (or holes)
  std::uint32_t penStyle = kDashDotPen;
  std::uint32_t penPixels = 100;  // the pen's width on the page
  // Logical units are this many pixels (a world transform about the page's
  // centre): 16-bit points reach 32,767 times as far. The pen's logical
  // width is penPixels / scale. Windows metafiles have a scale of 1.
  std::uint32_t scale = 100;
  std::uint32_t records = 1;  // POLYLINE records (WMF), stars a clip path (rotated clips)
};

namespace geometry_bombs {

using clip_bombs::Lcg;

// How far above the page, in logical units, the far points lie.
inline constexpr std::int32_t kFar = 16000;

inline std::uint32_t FloatBits(double v) { return std::bit_cast<std::uint32_t>(static_cast<float>(v)); }

// SETWORLDTRANSFORM of the matrix (m11, m12, m21, m22, dx, dy).
inline void EmfWorldTransform(std::vector<std::uint8_t>& out, double m11, double m12, double m21, double m22, double dx,
                              double dy) {
  EmfRecord(out, 35, {FloatBits(m11), FloatBits(m12), FloatBits(m21), FloatBits(m22), FloatBits(dx), FloatBits(dy)});
}

inline void EmfIdentityTransform(std::vector<std::uint8_t>& out) {
  EmfRecord(out, 36, {FloatBits(1), 0, 0, FloatBits(1), 0, 0, 1});  // MODIFYWORLDTRANSFORM: identity
}

struct Point {
  std::int32_t x, y;
};

// Far above the page, in logical units: x anywhere in [-kFar, kFar), y in [-kFar, -kFar / 2).
inline Point FarPoint(Lcg& random) {
  return {static_cast<std::int32_t>(random.Next(2 * kFar)) - kFar, -kFar + static_cast<std::int32_t>(random.Next(kFar / 2))};
}

// How far the line (or curve) across the page reaches each way from its
// centre, in logical units: a page's width beyond its edges.
inline std::int32_t Across(const GeometryBombShape& s) { return static_cast<std::int32_t>(s.pixels / s.scale + 1); }

// A line across the page (logical units about its centre), then points at
// random far above it.
inline std::vector<Point> FarPolyline(std::uint32_t count, std::int32_t across) {
  std::vector<Point> points{{-across, 0}, {across, 0}};
  Lcg random;
  while (points.size() < count) points.push_back(FarPoint(random));
  return points;
}

// A curve across the page, then curves whose control points all lie far
// above it: 1 + 3k points.
inline std::vector<Point> FarBeziers(std::uint32_t count, std::int32_t across) {
  std::vector<Point> points{{-across, 0}, {0, -across / 2}, {0, across / 2}, {across, 0}};
  Lcg random;
  while (points.size() + 3 <= count) {
    for (int i = 0; i < 3; ++i) points.push_back(FarPoint(random));
  }
  return points;
}

// A 16-bit point record (POLYLINE16 87, POLYBEZIER16 85, POLYBEZIERTO16 88):
// bounds, count, points.
inline void EmfPoints16(std::vector<std::uint8_t>& out, std::uint32_t type, const std::vector<Point>& points) {
  const auto count = static_cast<std::uint32_t>(points.size());
  Put32(out, type);
  Put32(out, 28 + count * 4);
  for (const std::uint32_t w : {0u, 0u, 0u, 0u, count}) Put32(out, w);
  for (const Point& p : points) {
    Put16(out, static_cast<std::uint16_t>(p.x));
    Put16(out, static_cast<std::uint16_t>(p.y));
  }
}

// The shape's pen, selected, under its world transform about the page's centre.
inline void EmfPenAndTransform(std::vector<std::uint8_t>& out, const GeometryBombShape& s) {
  const double centre = s.pixels / 2.0;
  EmfWorldTransform(out, s.scale, 0, 0, s.scale, centre, centre);
  EmfRecord(out, 38, {3, s.penStyle, s.penPixels / s.scale, 0, kBombPenColour});  // CREATEPEN 3
  EmfRecord(out, 37, {3});
}

inline void EmfDropPenAndTransform(std::vector<std::uint8_t>& out) {
  EmfRecord(out, 37, {0x80000008});  // SELECTOBJECT NULL_PEN
  EmfRecord(out, 40, {3});           // DELETEOBJECT
  EmfIdentityTransform(out);
}

inline std::vector<std::uint8_t> EmfStroke(const GeometryBombShape& s) {
  return clip_bombs::ClipEmf(s.pixels, 0, [&](std::vector<std::uint8_t>& out) {
    EmfPenAndTransform(out, s);
    const bool curves = s.kind == GeometryBomb::EmfFarBeziers || s.kind == GeometryBomb::EmfStrokedFilledBeziers;
    const bool bracket = s.kind == GeometryBomb::EmfStrokedPath || s.kind == GeometryBomb::EmfStrokedFilledBeziers;
    if (bracket) EmfRecord(out, 59, {});  // BEGINPATH
    EmfPoints16(out, curves ? 85 : 87, curves ? FarBeziers(s.count, Across(s)) : FarPolyline(s.count, Across(s)));
    if (bracket) {
      EmfRecord(out, 60, {});                                                         // ENDPATH
      EmfRecord(out, s.kind == GeometryBomb::EmfStrokedPath ? 64 : 63, {0, 0, 0, 0});  // STROKEPATH / STROKEANDFILLPATH
    }
    EmfDropPenAndTransform(out);
  });
}

// POLYLINE records of a placeable Windows metafile of one unit a pixel: the
// points of FarPolyline, about the picture's centre (SETWINDOWORG).
inline std::vector<std::uint8_t> WmfPolylines(const GeometryBombShape& s) {
  return clip_bombs::ClipWmf(s.pixels, 0, [&](std::vector<std::uint8_t>& out) {
    const auto word = [](std::int32_t v) { return static_cast<std::uint16_t>(v); };
    const auto centre = word(-static_cast<std::int32_t>(s.pixels / 2));
    WmfRecord(out, 0x020B, {centre, centre});  // SETWINDOWORG: y, x
    WmfRecord(out, 0x02FA, {word(static_cast<std::int32_t>(s.penStyle)), word(static_cast<std::int32_t>(s.penPixels / s.scale)), 0,
                            kBombPenColour & 0xFFFF, kBombPenColour >> 16});  // CREATEPENINDIRECT: slot 2
    WmfRecord(out, 0x012D, {2});
    const std::vector<Point> points = FarPolyline(s.count, Across(s));
    for (std::uint32_t r = 0; r < s.records; ++r) {
      Put32(out, 4 + 2 * static_cast<std::uint32_t>(points.size()));
      Put16(out, 0x0325);
      Put16(out, static_cast<std::uint32_t>(points.size()));
      for (const Point& p : points) {
        Put16(out, word(p.x));
        Put16(out, word(p.y));
      }
    }
    WmfRecord(out, 0x012D, {0});  // SELECTOBJECT the null pen
    WmfRecord(out, 0x01F0, {2});  // DELETEOBJECT
    WmfRecord(out, 0x020B, {0, 0});
  });
}

// A clip path: from below the page's centre, one curve around the centre,
// then count - 3 points of curves far above, closed back to the start.
inline std::vector<std::uint8_t> EmfBezierClipPath(const GeometryBombShape& s) {
  return clip_bombs::ClipEmf(s.pixels, 1, [&](std::vector<std::uint8_t>& out) {
    const double centre = s.pixels / 2.0;
    EmfWorldTransform(out, s.scale, 0, 0, s.scale, centre, centre);
    EmfRecord(out, 59, {});                                        // BEGINPATH
    EmfRecord(out, 27, {static_cast<std::uint32_t>(-1), 1});       // MOVETOEX
    std::vector<Point> points = FarBeziers(s.count + 1, 1);
    points.erase(points.begin());
    EmfPoints16(out, 88, points);
    EmfRecord(out, 61, {});      // CLOSEFIGURE
    EmfRecord(out, 60, {});      // ENDPATH
    EmfRecord(out, 67, {5});     // SELECTCLIPPATH: RGN_COPY
    EmfIdentityTransform(out);
  });
}

// Under a rotated and sheared world transform: count small rectangles
// excluded from the clip, then four clip paths of `records` five-pointed
// stars each, combined by AND, OR, XOR and AND; then the page fill.
inline std::vector<std::uint8_t> EmfRotatedClips(const GeometryBombShape& s) {
  return clip_bombs::ClipEmf(s.pixels, 1, [&](std::vector<std::uint8_t>& out) {
    const double angle = 0.5;
    const double c = std::cos(angle), sn = std::sin(angle), shear = 0.3;
    EmfWorldTransform(out, c, sn + shear * c, -sn, c + shear * -sn, s.pixels / 2.0, 0);
    Lcg random;
    for (std::uint32_t i = 0; i < s.count; ++i) {
      const std::uint32_t x = random.Next(s.pixels), y = random.Next(s.pixels);
      EmfRecord(out, 29, {x, y, x + 1 + random.Next(8), y + 1 + random.Next(8)});  // EXCLUDECLIPRECT
    }
    const std::uint32_t stars = s.records;
    for (const std::uint32_t mode : {1u, 2u, 3u, 1u}) {
      EmfRecord(out, 59, {});  // BEGINPATH
      Put32(out, 91);          // POLYPOLYGON16: bounds, polygons, points, counts, points
      Put32(out, 32 + stars * 4 + stars * 20);
      for (const std::uint32_t w : {0u, 0u, s.pixels, s.pixels, stars, 5 * stars}) Put32(out, w);
      for (std::uint32_t i = 0; i < stars; ++i) Put32(out, 5);
      for (std::uint32_t i = 0; i < stars; ++i) {
        const double x = random.Next(s.pixels), y = random.Next(s.pixels), r = 2 + random.Next(12);
        for (int k = 0; k < 5; ++k) {  // every second corner of a pentagon: a pentagram
          const double a = k * 4 * M_PI / 5;
          Put16(out, static_cast<std::uint16_t>(std::lround(x + r * std::sin(a))));
          Put16(out, static_cast<std::uint16_t>(std::lround(y - r * std::cos(a))));
        }
      }
      EmfRecord(out, 60, {});       // ENDPATH
      EmfRecord(out, 67, {mode});   // SELECTCLIPPATH
    }
    EmfIdentityTransform(out);
  });
}

}  // namespace geometry_bombs

inline std::vector<std::uint8_t> GeometryBombFile(const GeometryBombShape& s) {
  using namespace geometry_bombs;
  switch (s.kind) {
    case GeometryBomb::EmfFarPolyline:
    case GeometryBomb::EmfFarBeziers:
    case GeometryBomb::EmfStrokedPath:
    case GeometryBomb::EmfStrokedFilledBeziers: return EmfStroke(s);
    case GeometryBomb::WmfFarPolylines: return WmfPolylines(s);
    case GeometryBomb::EmfFarBezierClipPath: return EmfBezierClipPath(s);
    case GeometryBomb::EmfRotatedClipPaths: return EmfRotatedClips(s);
  }
  return {};
}

inline bool IsWindowsMetafile(GeometryBomb kind) { return kind == GeometryBomb::WmfFarPolylines; }

// The shapes of the reported files.
inline std::vector<GeometryBombShape> ReportedGeometryBombs() {
  using enum GeometryBomb;
  return {
      {EmfFarPolyline, 96, 200000, kDashDotPen, 100, 1},
      {EmfFarPolyline, 96, 20000, kDashDotPen, 100, 1},
      {EmfStrokedPath, 96, 200000, kDashDotPen, 100, 1},
      {EmfFarBeziers, 96, 240001, kDashPen, 1000, 10},
      {EmfFarBeziers, 96, 60001, kDashPen, 1000, 10},
      {EmfStrokedFilledBeziers, 96, 60001, kDashPen, 1000, 10},
      {EmfFarPolyline, 96, 200000, kMitredSolidPen, 1000, 1},
      {EmfFarBeziers, 96, 240001, kSolidPen, 1000, 1},
      {EmfFarBeziers, 96, 240001, kSolidPen, 256, 256},
      {WmfFarPolylines, 96, 16000, kDashDotPen, 100, 1, 15},
      {WmfFarPolylines, 96, 16000, kDashDotPen, 100, 1, 4},
      {EmfFarBezierClipPath, 96, 240000, kSolidPen, 0, 8},
      {EmfRotatedClipPaths, 2048, 2000, kSolidPen, 0, 1, 3000},
  };
}

}  // namespace wl::test
