/*
 * Parses an enhanced metafile into a list of checked records and replays them onto a bitmap. Parse
 * validates the header, then walks the records up to the end-of-file record, rejecting the file if
 * any record's fixed fields, point arrays, bitmaps, region data, text or object indexes do not fit
 * inside it. It then keeps its own copy of the bytes. Play maps the header frame onto a
 * destination rectangle and hands each record to a Player. The Player tries its handler groups in
 * turn, each changing the shared MetafileState, the object table or the canvas. Because Parse has
 * already checked every record, most handlers read fields at fixed offsets without checking sizes
 * again.
 */
#include "platform/picture/enhanced_metafile.h"

#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <algorithm>
#include <cmath>
#include <limits>
#include <variant>

#include "platform/picture/metafile_bytes.h"
#include "platform/picture/metafile_canvas.h"
#include "platform/picture/metafile_dib.h"
#include "platform/picture/metafile_object_table.h"

namespace wl::gdi {
namespace {

constexpr std::uint32_t kSignature = 0x464D4520;  // " EMF"
constexpr std::uint32_t kEmfPlusSignature = 0x2B464D45;  // "EMF+"
// A header shorter than this cannot hold the signature at 40 or the device and millimetre sizes
// that end at 88, all of which Parse reads.
constexpr std::size_t kHeaderMinimum = 88;
// An object index with this bit set names a stock object by its low bits, not a slot in the object
// table.
constexpr std::uint32_t kStockBit = 0x80000000u;
constexpr std::uint32_t kLastStockObject = 19;

enum Type : std::uint32_t {
  kHeader = 1, kPolyBezier = 2, kPolygon = 3, kPolyline = 4, kPolyBezierTo = 5, kPolylineTo = 6,
  kPolyPolyline = 7, kPolyPolygon = 8, kSetWindowExtEx = 9, kSetWindowOrgEx = 10, kSetViewportExtEx = 11,
  kSetViewportOrgEx = 12, kEof = 14, kSetPixelV = 15, kSetMapMode = 17, kSetBkMode = 18,
  kSetPolyFillMode = 19, kSetRop2 = 20, kSetStretchBltMode = 21, kSetTextAlign = 22, kSetTextColor = 24, kSetBkColor = 25,
  kMoveToEx = 27, kExcludeClipRect = 29, kIntersectClipRect = 30, kScaleViewportExtEx = 31,
  kScaleWindowExtEx = 32, kSaveDc = 33, kRestoreDc = 34, kSetWorldTransform = 35, kModifyWorldTransform = 36,
  kSelectObject = 37, kCreatePen = 38, kCreateBrushIndirect = 39, kDeleteObject = 40, kEllipse = 42,
  kRectangle = 43, kRoundRect = 44, kArc = 45, kChord = 46, kPie = 47, kSelectPalette = 48,
  kCreatePalette = 49, kLineTo = 54, kArcTo = 55, kBeginPath = 59, kEndPath = 60, kCloseFigure = 61,
  kFillPath = 62, kStrokeAndFillPath = 63, kStrokePath = 64, kSelectClipPath = 67, kAbortPath = 68,
  kComment = 70, kFillRgn = 71, kPaintRgn = 74, kExtSelectClipRgn = 75, kBitBlt = 76, kStretchBlt = 77,
  kSetDiBitsToDevice = 80, kStretchDiBits = 81, kExtCreateFontIndirectW = 82, kExtTextOutA = 83,
  kExtTextOutW = 84, kPolyBezier16 = 85, kPolygon16 = 86, kPolyline16 = 87, kPolyBezierTo16 = 88,
  kPolylineTo16 = 89, kPolyPolyline16 = 90, kPolyPolygon16 = 91, kCreateMonoBrush = 93,
  kCreateDibPatternBrushPt = 94, kExtCreatePen = 95, kAlphaBlend = 114, kGradientFill = 118,
};

// Smallest size of each record this player reads.
std::size_t MinimumSize(std::uint32_t type) {
  switch (type) {
    case kSetMapMode: case kSetBkMode: case kSetPolyFillMode: case kSetRop2: case kSetStretchBltMode: case kSetTextAlign:
    case kSetTextColor: case kSetBkColor: case kRestoreDc: case kSelectObject: case kDeleteObject:
    case kSelectClipPath: case kSelectPalette: case kComment:
      return 12;
    case kSetWindowExtEx: case kSetWindowOrgEx: case kSetViewportExtEx: case kSetViewportOrgEx:
    case kMoveToEx: case kLineTo: case kExtSelectClipRgn:
      return 16;
    case kSetPixelV: return 20;
    case kExcludeClipRect: case kIntersectClipRect: case kScaleViewportExtEx: case kScaleWindowExtEx:
    case kEllipse: case kRectangle: case kCreateBrushIndirect:
      return 24;
    case kCreatePen: case kPolyBezier: case kPolygon: case kPolyline: case kPolyBezierTo: case kPolylineTo:
    case kPolyBezier16: case kPolygon16: case kPolyline16: case kPolyBezierTo16: case kPolylineTo16:
    case kPaintRgn:
      return 28;
    case kSetWorldTransform: case kRoundRect: case kPolyPolyline: case kPolyPolygon: case kPolyPolyline16:
    case kPolyPolygon16: case kCreateMonoBrush: case kCreateDibPatternBrushPt: case kFillRgn:
      return 32;
    case kModifyWorldTransform: case kGradientFill: return 36;
    case kArc: case kChord: case kPie: case kArcTo: return 40;
    case kExtCreatePen: return 52;
    case kSetDiBitsToDevice: case kExtTextOutA: case kExtTextOutW: return 76;
    case kStretchDiBits: return 80;
    case kBitBlt: return 100;
    case kExtCreateFontIndirectW: return 104;
    case kStretchBlt: case kAlphaBlend: return 108;
    default: return 8;
  }
}

// These ranges hold the five 32-bit single-list point records and their five 16-bit counterparts.
bool IsPointRecord(std::uint32_t type) { return (type >= kPolyBezier && type <= kPolylineTo) || (type >= kPolyBezier16 && type <= kPolylineTo16); }
bool IsPolyPolyRecord(std::uint32_t type) { return type == kPolyPolyline || type == kPolyPolygon || type == kPolyPolyline16 || type == kPolyPolygon16; }
// This is only meaningful for point and poly-point records, where every 16-bit variant is numbered
// from kPolyBezier16 up. For example, kPolyPolyline16 (90) is short, while kPolyPolyline (7) is
// not.
bool IsShortPoints(std::uint32_t type) { return type >= kPolyBezier16; }

// Slot 0 is never a created object. With handles = 4, only indexes 1, 2 and 3 are accepted.
bool ValidCreatedIndex(std::uint32_t index, std::uint16_t handles) { return index >= 1 && index < handles; }
bool ValidIndex(std::uint32_t index, std::uint16_t handles) {
  // Stock indexes skip the table bound. For example, kStockBit | 19 passes and kStockBit | 20
  // fails.
  if ((index & kStockBit) != 0) return (index & ~kStockBit) <= kLastStockObject;
  return ValidCreatedIndex(index, handles);
}

// The bitmap fields (offBmi, cbBmi, offBits, cbBits) at fieldOffset hold a
// bitmap inside its record that is not damaged (of the band firstRow, rows
// as MetafileDib::Band takes it).
bool BitmapFits(const MetafileBytes& r, std::size_t fieldOffset, std::uint32_t firstRow = 0,
                std::uint32_t rows = std::numeric_limits<std::uint32_t>::max()) {
  const std::uint32_t offInfo = r.U32(fieldOffset), infoSize = r.U32(fieldOffset + 4);
  const std::uint32_t offBits = r.U32(fieldOffset + 8), bitsSize = r.U32(fieldOffset + 12);
  // A zero info size means the record carries no bitmap, which is acceptable. RecordBitmap returns
  // an empty bitmap in that case.
  if (infoSize == 0) return true;
  if (!r.Has(offInfo, infoSize) || !r.Has(offBits, bitsSize)) return false;
  return !IsDamagedDib(r.Sub(offInfo, infoSize), r.Sub(offBits, bitsSize), firstRow, rows);
}

// The EMF+ records inside a comment must tile it, each of a known type.
bool EmfPlusSound(const MetafileBytes& data) {
  // Reading starts after the 4-byte "EMF+" signature. Each record has a 16-bit type, a 32-bit size
  // at +4 and a data size at +8.
  std::size_t offset = 4;
  while (offset < data.Size()) {
    const std::uint16_t type = data.U16(offset);
    const std::uint32_t size = data.U32(offset + 4);
    const std::uint32_t dataSize = data.U32(offset + 8);
    // A size of at least 12 guarantees the offset always advances. Because Has must hold for every
    // record, the last one may not run past the comment's data.
    if (type < 0x4001 || type > 0x403A || size < 12 || !data.Has(offset, size) ||
        dataSize > size - 12) {
      return false;
    }
    offset += size;
  }
  return true;
}

// A zero size means no region, which is acceptable. Otherwise the 32-byte region header must fit,
// and its rectangle count at +8 must fit in 16 bytes per rectangle. For example, a count of 2
// needs a size of at least 64.
bool RegionDataSound(const MetafileBytes& r, std::size_t sizeOffset, std::size_t dataOffset) {
  const std::uint32_t size = r.U32(sizeOffset);
  if (size == 0) return true;
  if (!r.Has(dataOffset, size) || size < 32) return false;
  return std::uint64_t{r.U32(dataOffset + 8)} * 16 + 32 <= size;
}

bool TextSound(const MetafileBytes& r, bool wide) {
  // The count is widened so that count × 2 or count × 8 cannot overflow.
  const std::uint64_t count = r.U32(44);
  const std::uint32_t offString = r.U32(48);
  const std::uint32_t options = r.U32(52);
  const std::uint32_t offDx = r.U32(72);
  if (count > 0 && !r.Has(offString, count * (wide ? 2 : 1))) return false;
  // The advance array takes one 4-byte value per character, or two when options has 0x2000 set.
  // For example, a count of 3 needs 24 bytes in that case. It is checked only when an offset is
  // given.
  const std::uint64_t dxSize = count * 4 * ((options & 0x2000) != 0 ? 2 : 1);
  return offDx == 0 || count == 0 || r.Has(offDx, dxSize);
}

bool RecordSound(const MetafileBytes& r, std::uint32_t type, std::uint16_t handles) {
  if (r.Size() < MinimumSize(type)) return false;
  // The count sits at 24 and the points start at 28, at 4 bytes per 16-bit point and 8 per 32-bit
  // point, computed in 64 bits.
  if (IsPointRecord(type)) return r.Has(28, std::uint64_t{r.U32(24)} * (IsShortPoints(type) ? 4 : 8));
  if (IsPolyPolyRecord(type)) {
    // The layout is: a polygon count at 24, a total point count at 28, one 32-bit count per
    // polygon from 32, then the points.
    const std::uint64_t polygons = r.U32(24), points = r.U32(28);
    if (!r.Has(32, polygons * 4 + points * (IsShortPoints(type) ? 4 : 8))) return false;
    std::uint64_t total = 0;
    for (std::uint64_t i = 0; i < polygons; ++i) total += r.U32(32 + i * 4);
    // The per-polygon counts must add up exactly to the stated total. Shapes relies on this so
    // that it never reads points beyond what Has checked.
    return total == points;
  }
  switch (type) {
    case kCreatePen: case kCreateBrushIndirect: case kExtCreateFontIndirectW: case kCreatePalette:
      return ValidCreatedIndex(r.U32(8), handles);
    case kExtCreatePen: return ValidCreatedIndex(r.U32(8), handles) && BitmapFits(r, 12);
    case kCreateMonoBrush: case kCreateDibPatternBrushPt:
      return ValidCreatedIndex(r.U32(8), handles) && BitmapFits(r, 16);
    case kSelectObject: case kDeleteObject: case kSelectPalette: return ValidIndex(r.U32(8), handles);
    case kExtTextOutA: return TextSound(r, false);
    case kExtTextOutW: return TextSound(r, true);
    case kBitBlt: case kStretchBlt: case kAlphaBlend: return BitmapFits(r, 84);
    case kStretchDiBits: return BitmapFits(r, 48);
    // SETDIBITSTODEVICE is checked only for the band of scans it names: the first scan at 68 and
    // the scan count at 72.
    case kSetDiBitsToDevice: return BitmapFits(r, 48, r.U32(68), r.U32(72));
    case kComment: {
      const std::uint32_t size = r.U32(8);
      if (!r.Has(12, size)) return false;
      const MetafileBytes data(r.Sub(12, size));
      // Only a comment whose data begins with the EMF+ signature has its embedded records checked.
      // Other comments pass as long as their data fits.
      return data.U32(0) != kEmfPlusSignature || EmfPlusSound(data);
    }
    case kExtSelectClipRgn: return RegionDataSound(r, 8, 16);
    case kGradientFill: {
      const std::uint64_t vertices = r.U32(24), items = r.U32(28);
      // Each vertex takes 16 bytes. Each item takes three 32-bit indexes (12 bytes) when the mode
      // at 32 is 2, and two (8 bytes) otherwise.
      return r.Has(36, vertices * 16 + items * (r.U32(32) == 2 ? 12 : 8));
    }
    case kFillRgn: return RegionDataSound(r, 24, 32) && ValidIndex(r.U32(28), handles);
    case kPaintRgn: return RegionDataSound(r, 24, 28);
    default: return true;
  }
}

using EmfObject = std::variant<std::monostate, MetafilePen, MetafileBrush, MetafileFont>;

// Brushes come from indexes 0–5 and 18, pens from 6–8 and 19, and default fonts from 10–17. Any
// other index, 9 included, gives monostate, which Select and FillRgn ignore.
EmfObject StockObject(std::uint32_t index) {
  const auto brush = [](Colour c, std::uint32_t style = 0) {
    MetafileBrush b;
    b.style = style;
    b.colour = c;
    return b;
  };
  switch (index) {
    case 0: case 18: return brush(0xFFFFFF);
    case 1: return brush(0xC0C0C0);
    case 2: return brush(0x808080);
    case 3: return brush(0x404040);
    case 4: return brush(0);
    case 5: return brush(0, 1);
    case 6: return MetafilePen{0, 0, 0xFFFFFF};
    case 7: case 19: return MetafilePen{0, 0, 0};
    case 8: return MetafilePen{5, 0, 0};
    default: return index >= 10 && index <= 17 ? EmfObject(MetafileFont{}) : EmfObject(std::monostate{});
  }
}

QPointF Point32(const MetafileBytes& r, std::size_t offset) { return QPointF(r.S32(offset), r.S32(offset + 4)); }
// The two corners are stored as left, top, right, bottom. The resulting rectangle is not
// normalized, so callers that need a positive size call normalized() themselves.
QRectF Rect32(const MetafileBytes& r, std::size_t offset) {
  return QRectF(Point32(r, offset), Point32(r, offset + 8));
}

std::vector<QPointF> ReadPoints(const MetafileBytes& r, std::size_t offset, std::size_t count, bool shortPoints) {
  std::vector<QPointF> points;
  points.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    points.push_back(shortPoints ? QPointF(r.S16(offset + i * 4), r.S16(offset + i * 4 + 2))
                                 : Point32(r, offset + i * 8));
  }
  return points;
}

// The rectangles of region data, in the order the data give them.
std::vector<QRect> ReadRegion(const MetafileBytes& r, std::size_t dataOffset) {
  const std::uint32_t count = r.U32(dataOffset + 8);
  std::vector<QRect> rects;
  // A record without region data still names a count; rectangles past the
  // record's end read as empty ones, so the reading stops there.
  for (std::uint32_t i = 0; i < count && dataOffset + 32 + std::size_t{i} * 16 < r.Size(); ++i) {
    const std::size_t at = dataOffset + 32 + std::size_t{i} * 16;
    // Coordinates are widened to 64 bits so that right − left cannot overflow when the edges are
    // at opposite extremes.
    const std::int64_t left = r.S32(at), top = r.S32(at + 4), right = r.S32(at + 8), bottom = r.S32(at + 12);
    // QRect keeps its width and height as ints.
    if (left < right && top < bottom && right - left <= INT32_MAX && bottom - top <= INT32_MAX) {
      // Region rectangles exclude their right and bottom edges, while QRect's second corner is
      // inclusive, hence the − 1. For example, left 0 and right 10 give a QRect of width 10.
      rects.emplace_back(QPoint(static_cast<int>(left), static_cast<int>(top)),
                         QPoint(static_cast<int>(right - 1), static_cast<int>(bottom - 1)));
    }
  }
  return rects;
}

QTransform ReadTransform(const MetafileBytes& r, std::size_t offset) {
  // The six floats are taken in QTransform's m11, m12, m21, m22, dx, dy order.
  return QTransform(r.F32(offset), r.F32(offset + 4), r.F32(offset + 8), r.F32(offset + 12), r.F32(offset + 16),
                    r.F32(offset + 20));
}

// This rejects a transform with any NaN or infinite entry, so the world transform already in place
// stays usable.
bool Finite(const QTransform& t) {
  return std::isfinite(t.m11()) && std::isfinite(t.m12()) && std::isfinite(t.m21()) && std::isfinite(t.m22()) &&
         std::isfinite(t.dx()) && std::isfinite(t.dy());
}

// This decodes the bitmap named by the four fields at fieldOffset without charging the budget.
// Player::Bitmap adds the charge.
MetafileDib RecordBitmap(const MetafileBytes& r, std::size_t fieldOffset, std::uint32_t firstRow = 0,
                         std::uint32_t rows = std::numeric_limits<std::uint32_t>::max()) {
  const std::uint32_t infoSize = r.U32(fieldOffset + 4);
  if (infoSize == 0) return {};
  return MetafileDib::Band(r.Sub(r.U32(fieldOffset), infoSize), r.Sub(r.U32(fieldOffset + 8), r.U32(fieldOffset + 12)),
                           firstRow, rows);
}

// The Player owns the object table for one playback. It routes every record to State1, Shapes,
// Paths, Objects and Bitmaps in that order; each returns true once it has handled the type. Text
// records fall through to Text. All drawing state lives in the canvas's MetafileState, which
// Select and the state records change in place.
class Player {
 public:
  Player(MetafileCanvas& canvas, std::uint16_t handles, std::int64_t objectBytes)
      : canvas_(canvas), objects_(handles, objectBytes) {}
  void Play(const EnhancedMetafile::Record& record);

 private:
  MetafileState& State() { return canvas_.State(); }
  bool State1(std::uint32_t type, const MetafileBytes& r);
  bool Shapes(std::uint32_t type, const MetafileBytes& r);
  bool Paths(std::uint32_t type, const MetafileBytes& r);
  bool Objects(std::uint32_t type, const MetafileBytes& r);
  bool Bitmaps(std::uint32_t type, const MetafileBytes& r);
  void Text(const MetafileBytes& r, bool wide);
  void Select(std::uint32_t index);
  void GradientFill(const MetafileBytes& r);
  // The bitmap a record carries at fieldOffset (or its band firstRow,
  // rows), its decoding paid from the budget by its pixels.
  MetafileDib Bitmap(const MetafileBytes& r, std::size_t fieldOffset, std::uint32_t firstRow = 0,
                     std::uint32_t rows = std::numeric_limits<std::uint32_t>::max());
  // A pattern brush of that bitmap, its decoding paid from the budget;
  // without its pattern, as when the bitmap cannot be read, if the table
  // cannot hold its pixels.
  MetafileBrush Pattern(const MetafileBytes& r, std::size_t fieldOffset);
  EmfObject Object(std::uint32_t index) const {
    // Stock objects are rebuilt on every lookup rather than stored, so selecting one never uses a
    // table slot.
    return (index & kStockBit) != 0 ? StockObject(index & ~kStockBit) : objects_.At(index);
  }

  MetafileCanvas& canvas_;
  MetafileObjectTable<EmfObject> objects_;
};

void Player::Play(const EnhancedMetafile::Record& record) {
  const MetafileBytes r(record.bytes);
  // The chain stops at the first group that claims the type. A type no group claims, such as a
  // comment or a palette selection, has no effect.
  if (State1(record.type, r) || Shapes(record.type, r) || Paths(record.type, r) || Objects(record.type, r) ||
      Bitmaps(record.type, r)) {
    return;
  }
  if (record.type == kExtTextOutW || record.type == kExtTextOutA) Text(r, record.type == kExtTextOutW);
}

bool Player::State1(std::uint32_t type, const MetafileBytes& r) {
  MetafileState& s = State();
  MetafileMapping& m = s.mapping;
  switch (type) {
    case kSetMapMode: m.mapMode = r.U32(8); break;
    // Only a mode of 2 makes the background opaque. Any other value leaves it transparent.
    case kSetBkMode: s.opaqueBack = r.U32(8) == 2; break;
    // Only a mode of 2 selects winding fill. Any other value gives alternate fill.
    case kSetPolyFillMode: s.winding = r.U32(8) == 2; break;
    case kSetRop2: s.rop2 = r.U32(8); break;
    case kSetStretchBltMode: SetStretchMode(s, r.U32(8)); break;
    case kSetTextAlign: s.textAlign = r.U32(8); break;
    // Colour values keep only their low 24 bits, so the fourth byte of the stored value is
    // dropped.
    case kSetTextColor: s.textColour = r.U32(8) & 0xFFFFFF; break;
    case kSetBkColor: s.backColour = r.U32(8) & 0xFFFFFF; break;
    case kSetWindowExtEx: m.windowExtent = Point32(r, 8); break;
    case kSetWindowOrgEx: m.windowOrigin = Point32(r, 8); break;
    case kSetViewportExtEx: m.viewportExtent = Point32(r, 8); break;
    case kSetViewportOrgEx: m.viewportOrigin = Point32(r, 8); break;
    case kScaleWindowExtEx:
    case kScaleViewportExtEx: {
      QPointF& extent = type == kScaleWindowExtEx ? m.windowExtent : m.viewportExtent;
      if (r.S32(12) != 0 && r.S32(20) != 0) {
        // The numerators are at 8 and 16 and the denominators at 12 and 20. For example, an x
        // extent of 100 scaled by 3 / 2 becomes 150. A zero denominator leaves the extent
        // unchanged.
        extent = QPointF(extent.x() * r.S32(8) / r.S32(12), extent.y() * r.S32(16) / r.S32(20));
      }
      break;
    }
    case kSetWorldTransform: {
      const QTransform t = ReadTransform(r, 8);
      if (Finite(t)) m.world = t;
      break;
    }
    case kModifyWorldTransform: {
      const QTransform t = ReadTransform(r, 8);
      const std::uint32_t mode = r.U32(32);
      if (!Finite(t)) break;
      // Mode 1 resets to identity and ignores t. Under Qt's row-vector convention, mode 2 (t *
      // world) applies t before the old world transform, and mode 3 applies it after. Mode 4
      // replaces the transform. Other modes change nothing.
      if (mode == 1) m.world = QTransform();
      if (mode == 2) m.world = t * m.world;
      if (mode == 3) m.world = m.world * t;
      if (mode == 4) m.world = t;
      break;
    }
    case kSaveDc: canvas_.Save(); break;
    case kRestoreDc: canvas_.Restore(r.S32(8)); break;
    case kExcludeClipRect: canvas_.ExcludeClip(Rect32(r, 8)); break;
    case kIntersectClipRect: canvas_.IntersectClip(Rect32(r, 8)); break;
    case kExtSelectClipRgn:
      // When the region size is zero, only mode 5 has an effect, resetting the clip. A zero size
      // with any other mode is ignored.
      if (r.U32(8) == 0) {
        if (r.U32(12) == 5) canvas_.ResetClip();
      } else {
        canvas_.CombineClip(ReadRegion(r, 16), r.U32(12));
      }
      break;
    case kMoveToEx: canvas_.MoveTo(Point32(r, 8)); break;
    case kLineTo: canvas_.LineTo(Point32(r, 8)); break;
    case kSetPixelV: canvas_.SetPixel(Point32(r, 8), r.U32(16) & 0xFFFFFF); break;
    default: return false;
  }
  return true;
}

bool Player::Shapes(std::uint32_t type, const MetafileBytes& r) {
  QPainterPath path;
  if (IsPointRecord(type)) {
    const auto points = ReadPoints(r, 28, r.U32(24), IsShortPoints(type));
    // An empty point list draws nothing, but the record still counts as handled.
    if (points.empty()) return true;
    switch (type) {
      case kPolyBezierTo:
      case kPolyBezierTo16: canvas_.PolyBezierTo(points); return true;
      case kPolylineTo:
      case kPolylineTo16: canvas_.PolylineTo(points); return true;
      case kPolyBezier:
      case kPolyBezier16:
        path.moveTo(points[0]);
        // The first point starts the curve and each further group of three adds one cubic segment.
        // Leftover points are dropped. For example, 7 points give two segments, while 6 points
        // give one and lose the last two.
        for (std::size_t i = 1; i + 2 < points.size(); i += 3) path.cubicTo(points[i], points[i + 1], points[i + 2]);
        canvas_.DrawShape(path, false, true);
        return true;
      default: {
        const bool polygon = type == kPolygon || type == kPolygon16;
        path.addPolygon(QPolygonF(QList<QPointF>(points.begin(), points.end())));
        if (polygon) path.closeSubpath();
        // The flag passed to DrawShape is true only for polygons, which are closed above.
        // Polylines pass false.
        canvas_.DrawShape(path, polygon, true);
        return true;
      }
    }
  }
  if (IsPolyPolyRecord(type)) {
    const std::uint32_t polygons = r.U32(24);
    const bool shortPoints = IsShortPoints(type);
    const bool polygon = type == kPolyPolygon || type == kPolyPolygon16;
    // The points begin after one 4-byte count per polygon. With two polygons of 3 and 4 32-bit
    // points, the counts sit at 32–39, the first polygon's points start at 40 and the second's at
    // 64.
    std::size_t offset = 32 + std::size_t{polygons} * 4;
    for (std::uint32_t i = 0; i < polygons; ++i) {
      const std::uint32_t count = r.U32(32 + std::size_t{i} * 4);
      const auto points = ReadPoints(r, offset, count, shortPoints);
      offset += std::size_t{count} * (shortPoints ? 4 : 8);
      path.addPolygon(QPolygonF(QList<QPointF>(points.begin(), points.end())));
      if (polygon) path.closeSubpath();
    }
    canvas_.DrawShape(path, polygon, true);
    return true;
  }
  switch (type) {
    // Normalizing lets a record whose corners are given in reverse still produce a positive-size
    // shape.
    case kEllipse: path.addEllipse(Rect32(r, 8).normalized()); break;
    case kRectangle: path.addRect(Rect32(r, 8).normalized()); break;
    // The corner ellipse's width and height at 24 and 28 are halved to give Qt's x and y radii.
    case kRoundRect: path.addRoundedRect(Rect32(r, 8).normalized(), r.S32(24) / 2.0, r.S32(28) / 2.0); break;
    case kArc: case kChord: case kPie: case kArcTo: {
      // Kind 0 covers Arc and ArcTo and is left open, so DrawShape's flag is false for it. Kind 1
      // is a chord and kind 2 a pie, and both are closed.
      const int kind = type == kChord ? 1 : type == kPie ? 2 : 0;
      path = ArcPath(Rect32(r, 8), Point32(r, 24), Point32(r, 32), kind);
      canvas_.DrawShape(path, kind != 0, true);
      return true;
    }
    default: return false;
  }
  canvas_.DrawShape(path, true, true);
  return true;
}

bool Player::Paths(std::uint32_t type, const MetafileBytes& r) {
  switch (type) {
    case kBeginPath: canvas_.BeginPath(); break;
    case kEndPath: canvas_.EndPath(); break;
    case kAbortPath: canvas_.AbortPath(); break;
    case kCloseFigure: canvas_.CloseFigure(); break;
    case kFillPath: canvas_.DrawPath(true, false); break;
    case kStrokePath: canvas_.DrawPath(false, true); break;
    case kStrokeAndFillPath: canvas_.DrawPath(true, true); break;
    case kSelectClipPath: canvas_.ClipToPath(r.U32(8)); break;
    case kFillRgn:
      // The brush index at 28 must name an existing slot or a stock object. If it resolves to a
      // pen, font or empty slot, nothing is drawn.
      if (r.U32(28) < objects_.Size() || (r.U32(28) & kStockBit) != 0) {
        const EmfObject object = Object(r.U32(28));
        if (const auto* brush = std::get_if<MetafileBrush>(&object)) canvas_.FillRegion(ReadRegion(r, 32), *brush);
      }
      break;
    // PaintRgn has no brush field of its own, so it fills with the brush currently selected.
    case kPaintRgn: canvas_.FillRegion(ReadRegion(r, 28), State().brush); break;
    case kGradientFill: GradientFill(r); break;
    default: return false;
  }
  return true;
}

bool Player::Objects(std::uint32_t type, const MetafileBytes& r) {
  switch (type) {
    // The style is at 12, the width's x part at 16 and the colour at 24. The pen is stored in the
    // slot named at 8, which RecordSound has already checked.
    case kCreatePen: objects_.Store(r.U32(8), MetafilePen{r.U32(12), static_cast<double>(r.S32(16)), r.U32(24) & 0xFFFFFF}); break;
    case kExtCreatePen: {
      const std::uint32_t style = r.U32(28);
      // When the type bits under 0xF0000 are clear, the pen is cosmetic and gets width 0.
      // Otherwise the width comes from 32.
      const bool cosmetic = (style & 0xF0000) == 0;
      const bool hollow = r.U32(36) == 1;
      // A brush style of 1 at 36 turns the pen into style 5, the same style stock object 8
      // carries.
      objects_.Store(r.U32(8), MetafilePen{hollow ? 5u : style, cosmetic ? 0.0 : static_cast<double>(r.U32(32)), r.U32(40) & 0xFFFFFF});
      break;
    }
    case kCreateBrushIndirect: {
      MetafileBrush brush;
      // Brush styles above 2 fall back to style 0, so the canvas only ever sees 0, 1 or 2.
      brush.style = r.U32(12) <= 2 ? r.U32(12) : 0;
      brush.colour = r.U32(16) & 0xFFFFFF;
      brush.hatch = r.U32(20);
      objects_.Store(r.U32(8), brush);
      break;
    }
    case kCreateMonoBrush:
    case kCreateDibPatternBrushPt: objects_.Store(r.U32(8), Pattern(r, 16)); break;
    case kExtCreateFontIndirectW: objects_.Store(r.U32(8), ReadLogFont(r, 12, true)); break;
    case kCreatePalette:
    // A palette is not kept, so creating one only clears its slot. This also drops whatever object
    // that slot held before.
    case kDeleteObject: objects_.Erase(r.U32(8)); break;
    case kSelectObject: Select(r.U32(8)); break;
    default: return false;
  }
  return true;
}

void Player::GradientFill(const MetafileBytes& r) {
  const std::uint32_t vertexCount = r.U32(24), itemCount = r.U32(28), mode = r.U32(32);
  // Modes above 2 draw nothing. RecordSound has already sized the items for modes 0–2.
  if (mode > 2) return;
  std::vector<MetafileCanvas::GradientVertex> vertices;
  for (std::size_t i = 0; i < vertexCount; ++i) {
    const std::size_t at = 36 + i * 16;  // x, y, then red, green, blue, alpha in 16 bits each
    // Each 16-bit channel keeps only its high byte; for example, red 0xFF00 becomes 0xFF. The
    // alpha channel at +14 is not read.
    vertices.push_back({Point32(r, at), MakeColour(static_cast<std::uint8_t>(r.U16(at + 8) >> 8),
                                                   static_cast<std::uint8_t>(r.U16(at + 10) >> 8),
                                                   static_cast<std::uint8_t>(r.U16(at + 12) >> 8))});
  }
  std::vector<std::array<std::uint32_t, 3>> items;
  const std::size_t itemSize = mode == 2 ? 12 : 8;
  for (std::size_t i = 0; i < itemCount; ++i) {
    // The items follow all the vertices. For example, with 2 vertices in mode 0, the items start
    // at 36 + 32 = 68 and take 8 bytes each.
    const std::size_t at = 36 + std::size_t{vertexCount} * 16 + i * itemSize;
    items.push_back({r.U32(at), r.U32(at + 4), mode == 2 ? r.U32(at + 8) : 0});
  }
  canvas_.GradientFill(vertices, items, mode);
}

MetafileDib Player::Bitmap(const MetafileBytes& r, std::size_t fieldOffset, std::uint32_t firstRow, std::uint32_t rows) {
  const MetafileDib bitmap = RecordBitmap(r, fieldOffset, firstRow, rows);
  // The bitmap is decoded before the charge is made. If the canvas refuses its pixel count, an
  // empty bitmap is returned and the blit has nothing to draw.
  if (!canvas_.Afford(bitmap.Pixels())) return {};
  return bitmap;
}

MetafileBrush Player::Pattern(const MetafileBytes& r, std::size_t fieldOffset) {
  // The decoded bitmap is handed to TablePatternBrush without a charge here. That call weighs it
  // against the object table and the canvas.
  return TablePatternBrush(objects_, canvas_, RecordBitmap(r, fieldOffset));
}

void Player::Select(std::uint32_t index) {
  const EmfObject object = Object(index);
  // Only the state member matching the object's kind changes. A monostate object, such as an empty
  // slot or stock index 9, changes nothing.
  if (const auto* pen = std::get_if<MetafilePen>(&object)) State().pen = *pen;
  if (const auto* brush = std::get_if<MetafileBrush>(&object)) State().brush = *brush;
  if (const auto* font = std::get_if<MetafileFont>(&object)) State().font = *font;
}

bool Player::Bitmaps(std::uint32_t type, const MetafileBytes& r) {
  constexpr std::uint32_t kSrcCopy = 0x00CC0020;
  switch (type) {
    case kBitBlt:
    case kStretchBlt:
    case kAlphaBlend: {
      // The destination's x and y are at 24 and its width and height at 32 and 36. The raster
      // operation is at 40 and the source origin at 44 and 48.
      const QRectF dest(Point32(r, 24), QSizeF(r.S32(32), r.S32(36)));
      const bool stretched = type != kBitBlt;
      // Only the stretched forms carry a source size, at 100 and 104. BitBlt copies a source the
      // same size as its destination.
      const SignedRect source = SignedRect::From(r.S32(44), r.S32(48), stretched ? r.S32(100) : r.S32(32),
                                                 stretched ? r.S32(104) : r.S32(36));
      // AlphaBlend's raster operation field is not read; it always draws as a plain source copy.
      const std::uint32_t rop = type == kAlphaBlend ? kSrcCopy : r.U32(40);
      canvas_.Blit(Bitmap(r, 84), source, dest, rop);
      break;
    }
    case kStretchDiBits:
    case kSetDiBitsToDevice: {
      const bool stretched = type == kStretchDiBits;
      // SETDIBITSTODEVICE carries the band of scans from a first scan.
      MetafileDib image = stretched ? Bitmap(r, 48) : Bitmap(r, 48, r.U32(68), r.U32(72));
      // StretchDIBits has its own destination size at 72 and 76. SetDIBitsToDevice draws at the
      // source size given at 40 and 44.
      const QSizeF destSize = stretched ? QSizeF(r.S32(72), r.S32(76)) : QSizeF(r.S32(40), r.S32(44));
      image.SetSkippedForRecord(!stretched, r.S32(32), r.S32(36), r.S32(40), r.S32(44), destSize.width(),
                                destSize.height());
      // StretchDIBits reads its raster operation from 68. SetDIBitsToDevice uses that same offset
      // for its first scan, so it is always a source copy.
      const std::uint32_t rop = stretched ? r.U32(68) : kSrcCopy;
      canvas_.Blit(image, image.RecordSource(r.S32(32), r.S32(36), r.S32(40), r.S32(44)),
                   QRectF(Point32(r, 24), destSize), rop);
      break;
    }
    default: return false;
  }
  return true;
}

void Player::Text(const MetafileBytes& r, bool wide) {
  constexpr std::uint32_t kGlyphIndexes = 0x10;
  constexpr std::uint32_t kPairs = 0x2000;
  const std::uint32_t count = r.U32(44);
  const std::uint32_t options = r.U32(52);
  QString text;
  // With glyph indexes set, the string is not turned into text, but the advances below are still
  // read.
  if ((options & kGlyphIndexes) == 0) {
    const auto bytes = r.Sub(r.U32(48), std::uint64_t{count} * (wide ? 2 : 1));
    if (wide) {
      std::u16string units;
      // Wide text is little-endian UTF-16. Each pair of bytes becomes one code unit, and a
      // trailing odd byte is dropped.
      for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) units.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
      text = QString::fromStdU16String(units);
    } else {
      text = QString::fromLatin1(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    }
  }
  std::vector<double> advances;
  const std::uint32_t offDx = r.U32(72);
  const std::size_t step = (options & kPairs) != 0 ? 8 : 4;
  // Advances are used only if the whole array fits. Otherwise the canvas gets none. When pairs are
  // flagged, each step is 8 bytes and only the first value of each pair is kept.
  if (offDx != 0 && r.Has(offDx, std::uint64_t{count} * step)) {
    for (std::size_t i = 0; i < count; ++i) advances.push_back(r.S32(offDx + i * step));
  }
  const QRectF rect = Rect32(r, 56);
  // The rectangle at 56 is passed only when it is not empty. An empty rectangle gives nullopt.
  canvas_.Text(Point32(r, 36), text, advances, options, rect.isEmpty() ? std::nullopt : std::optional<QRectF>(rect));
}

}  // namespace

std::unique_ptr<EnhancedMetafile> EnhancedMetafile::Parse(std::span<const std::uint8_t> bytes) {
  const MetafileBytes all(bytes);
  const std::uint32_t headerSize = all.U32(4);
  // The first record must be a header of type 1 whose size is at least 88 bytes, a multiple of 4
  // and wholly inside the data, with the signature at 40.
  if (all.U32(0) != kHeader || headerSize < kHeaderMinimum || headerSize % 4 != 0 || !all.Has(0, headerSize) ||
      all.U32(40) != kSignature) {
    return nullptr;
  }
  auto metafile = std::make_unique<EnhancedMetafile>();
  metafile->handleCount_ = all.U16(56);
  const std::uint32_t descriptionChars = all.U32(60);
  const std::uint32_t descriptionOffset = all.U32(64);
  // A description counted in 2-byte characters must lie between the fixed header fields and the
  // end of the header. The end is computed in 64 bits so that a large count cannot wrap.
  if (descriptionChars != 0 && (descriptionOffset < kHeaderMinimum ||
                                std::uint64_t{descriptionOffset} + std::uint64_t{descriptionChars} * 2 > headerSize)) {
    return nullptr;
  }
  const std::int32_t deviceX = all.S32(72), deviceY = all.S32(76);
  const std::int32_t millimetresX = all.S32(80), millimetresY = all.S32(84);
  // The checks for positive device and millimetre sizes keep the divisions below finite. A handle
  // count of 0 is rejected, since no slot index could then pass ValidCreatedIndex.
  if (deviceX <= 0 || deviceY <= 0 || millimetresX <= 0 || millimetresY <= 0 || metafile->handleCount_ == 0) return nullptr;
  metafile->pixelsPerMmX_ = static_cast<double>(deviceX) / millimetresX;
  metafile->pixelsPerMmY_ = static_cast<double>(deviceY) / millimetresY;
  metafile->frameLeft_ = all.S32(24), metafile->frameTop_ = all.S32(28);
  metafile->frameRight_ = all.S32(32), metafile->frameBottom_ = all.S32(36);
  const std::int64_t width = std::int64_t{metafile->frameRight_} - metafile->frameLeft_;
  const std::int64_t height = std::int64_t{metafile->frameBottom_} - metafile->frameTop_;
  // The frame must have a positive size that fits in 32 bits. The differences are taken in 64 bits
  // so that opposite extremes cannot overflow.
  if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) return nullptr;
  metafile->himetricWidth_ = static_cast<std::int32_t>(width);
  metafile->himetricHeight_ = static_cast<std::int32_t>(height);

  std::size_t offset = headerSize;
  bool ended = false;
  bool pathOpen = false;
  while (!ended) {
    const std::uint32_t type = all.U32(offset);
    const std::uint32_t size = all.U32(offset + 4);
    // A record under 8 bytes, not a multiple of 4, or running past the data rejects the whole
    // file. This includes data that ends before an end-of-file record arrives.
    if (size < 8 || size % 4 != 0 || !all.Has(offset, size)) return nullptr;
    const MetafileBytes record(all.Sub(offset, size));
    if (!RecordSound(record, type, metafile->handleCount_)) return nullptr;
    // A path bracket closes only after it opened.
    if (type == kEndPath && !pathOpen) return nullptr;
    // Only Begin opens the bracket, while End and Abort close it. This means a second EndPath
    // without a new BeginPath is rejected.
    if (type == kBeginPath || type == kEndPath || type == kAbortPath) pathOpen = type == kBeginPath;
    ended = type == kEof;
    // The end-of-file record stops the walk and is not stored, so any bytes after it are never
    // read as records.
    if (!ended) metafile->records_.push_back({type, std::span<const std::uint8_t>(bytes).subspan(offset, size)});
    offset += size;
  }
  // The spans were taken from the caller's data. They are moved onto the owned copy only after
  // assign, because they must point at the copy's final buffer and not at bytes the caller may
  // free.
  metafile->bytes_.assign(bytes.begin(), bytes.end());
  for (Record& r : metafile->records_) {
    r.bytes = std::span<const std::uint8_t>(metafile->bytes_).subspan(static_cast<std::size_t>(r.bytes.data() - bytes.data()), r.bytes.size());
  }
  return metafile;
}

bool EnhancedMetafile::Play(DeviceContext& dc, std::int32_t x, std::int32_t y, std::int32_t width,
                            std::int32_t height) const {
  Bitmap* target = dc.Target();
  // Only a missing target or a zero size fails. A negative width or height is allowed, since the
  // clip rectangle is normalized and the transform below simply mirrors.
  if (target == nullptr || width == 0 || height == 0) return false;
  MetafileCanvas canvas(*target, QRect(x, y, width, height).normalized());
  // The frame, in reference-device pixels, maps onto the rectangle.
  const double left = frameLeft_ * pixelsPerMmX_ / 100.0, top = frameTop_ * pixelsPerMmY_ / 100.0;
  const double right = frameRight_ * pixelsPerMmX_ / 100.0, bottom = frameBottom_ * pixelsPerMmY_ / 100.0;
  // The frame's pixel span is scaled to the requested size. For example, a 0–400 span drawn at
  // width 200 gives sx 0.5, and the origin shifts so that the frame's left lands on x.
  const double sx = width / (right - left), sy = height / (bottom - top);
  canvas.SetDeviceTransform(QTransform(sx, 0, 0, sy, x - left * sx, y - top * sy), QPointF(pixelsPerMmX_, pixelsPerMmY_));
  // The object table's size bound is derived from the target's pixel count, so a larger target
  // allows larger stored patterns.
  Player player(canvas, handleCount_, ObjectTableBound(std::int64_t{target->Width()} * target->Height()));
  for (const Record& record : records_) {
    // Playback stops at the first record once the canvas reports its budget spent. Finish still
    // runs afterwards, and Play still returns true.
    if (canvas.Spent()) break;
    player.Play(record);
  }
  canvas.Finish();
  return true;
}

}  // namespace wl::gdi
