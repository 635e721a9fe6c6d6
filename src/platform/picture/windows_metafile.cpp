/*
 * Parses Windows metafile bytes, with or without the placeable header, into a list of records and
 * a size in HIMETRIC units, and replays those records onto a device context's bitmap. Parse checks
 * the headers, splits the bytes into records whose parameter spans point into a copy the metafile
 * keeps, and works out the picture size. Play maps the metafile's window onto the destination
 * rectangle and feeds each record to a Player. The Player handles state and mapping records itself
 * and offers every other record to Shapes, Points, Text, Bitmaps and Objects in turn. Pens,
 * brushes and fonts live in an object table until a select copies them into the canvas state, and
 * bitmap decoding is paid from the canvas budget.
 */
#include "platform/picture/windows_metafile.h"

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

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
// The placeable header is 22 bytes and comes before the 18-byte standard header. Each record
// starts with a 4-byte size in 16-bit words, followed by a 2-byte function code.
constexpr std::size_t kPlaceableSize = 22;
constexpr std::size_t kHeaderSize = 18;
constexpr std::size_t kRecordHead = 6;
// A plain metafile carries no size: its first window extent is taken as
// pixels at 96 dots per inch, the longer side at most this many.
constexpr std::int32_t kMaxPlainPixels = 4096;
constexpr std::int32_t kDefaultPlainPixels = 96;
// An inch is 2540 HIMETRIC units and 96 pixels, so one pixel is about 26.46 units.
constexpr double kHimetricPerPixel = 2540.0 / 96.0;

enum Function : std::uint16_t {
  kEof = 0x0000,
  kSaveDc = 0x001E,
  kSetBkMode = 0x0102,
  kSetRop2 = 0x0104,
  kSetPolyFillMode = 0x0106,
  kSetStretchBltMode = 0x0107,
  kRestoreDc = 0x0127,
  kSelectClipRegion = 0x012C,
  kSelectObject = 0x012D,
  kSetTextAlign = 0x012E,
  kDibCreatePatternBrush = 0x0142,
  kDeleteObject = 0x01F0,
  kCreatePalette = 0x00F7,
  kCreatePatternBrush = 0x01F9,
  kSetBkColor = 0x0201,
  kSetTextColor = 0x0209,
  kSetWindowOrg = 0x020B,
  kSetWindowExt = 0x020C,
  kOffsetWindowOrg = 0x020F,
  kLineTo = 0x0213,
  kMoveTo = 0x0214,
  kCreatePenIndirect = 0x02FA,
  kCreateFontIndirect = 0x02FB,
  kCreateBrushIndirect = 0x02FC,
  kPolygon = 0x0324,
  kPolyline = 0x0325,
  kScaleWindowExt = 0x0410,
  kExcludeClipRect = 0x0415,
  kIntersectClipRect = 0x0416,
  kEllipse = 0x0418,
  kRectangle = 0x041B,
  kSetPixel = 0x041F,
  kTextOut = 0x0521,
  kPolyPolygon = 0x0538,
  kRoundRect = 0x061C,
  kPatBlt = 0x061D,
  kCreateRegion = 0x06FF,
  kArc = 0x0817,
  kPie = 0x081A,
  kChord = 0x0830,
  kDibBitBlt = 0x0940,
  kExtTextOut = 0x0A32,
  kDibStretchBlt = 0x0B41,
  kSetDibToDev = 0x0D33,
  kStretchDib = 0x0F43,
};

// A placeholder still fills a table slot, so the indexes that later records use stay aligned.
// Selecting one leaves the state unchanged.
struct Placeholder {};  // palettes, regions, old-style pattern brushes
using WmfObject = std::variant<std::monostate, MetafilePen, MetafileBrush, MetafileFont, Placeholder>;

class Player {
 public:
  // objects is the object count from the header. objectBytes is the byte bound handed on to the
  // table.
  Player(MetafileCanvas& canvas, std::uint16_t objects, std::int64_t objectBytes)
      : canvas_(canvas), objects_(objects, objectBytes) {}

  void Play(const WindowsMetafile::Record& record);

 private:
  MetafileState& State() { return canvas_.State(); }
  void Select(std::uint16_t index);
  void Shapes(std::uint16_t function, const MetafileBytes& p);
  void Points(std::uint16_t function, const MetafileBytes& p);
  void Text(std::uint16_t function, const MetafileBytes& p);
  void Bitmaps(std::uint16_t function, const MetafileBytes& p);
  void Objects(std::uint16_t function, const MetafileBytes& p);
  // A packed bitmap (or its band firstRow, rows), its decoding paid from
  // the budget by its pixels.
  MetafileDib Bitmap(std::span<const std::uint8_t> packed, std::uint32_t firstRow = 0,
                     std::uint32_t rows = std::numeric_limits<std::uint32_t>::max());
  // A pattern brush of a packed bitmap, its decoding paid from the budget;
  // without its pattern, as when the bitmap cannot be read, if the table
  // cannot hold its pixels.
  MetafileBrush Pattern(std::span<const std::uint8_t> packed);

  MetafileCanvas& canvas_;
  MetafileObjectTable<WmfObject> objects_;
};

// Records store y before x, so callers pass the x offset first, as in At(p, 2, 0) for MoveTo.
QPointF At(const MetafileBytes& p, std::size_t xOffset, std::size_t yOffset) {
  return QPointF(p.S16(xOffset), p.S16(yOffset));
}

// (bottom, right, top, left) from offset on, as most records order them.
QRectF ReversedRect(const MetafileBytes& p, std::size_t offset) {
  // For the four words at offset (bottom, right, top, left), the left edge is read at offset+6 and
  // the bottom at offset. The result may be unnormalised.
  return QRectF(QPointF(p.S16(offset + 6), p.S16(offset + 4)), QPointF(p.S16(offset + 2), p.S16(offset)));
}

QPolygonF ReadPoints(const MetafileBytes& p, std::size_t offset, std::size_t count) {
  QPolygonF points;
  // A count that runs past the parameters gives an empty polygon, which callers treat as nothing
  // to draw.
  if (!p.Has(offset, count * 4)) return points;
  points.reserve(static_cast<qsizetype>(count));
  for (std::size_t i = 0; i < count; ++i) points << At(p, offset + i * 4, offset + i * 4 + 2);
  return points;
}

QString AnsiText(std::span<const std::uint8_t> bytes) {
  // Each byte becomes one character through Latin-1, whatever the font's character set.
  return QString::fromLatin1(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

void Player::Play(const WindowsMetafile::Record& record) {
  // p covers only the parameters, after the 6-byte record head.
  const MetafileBytes p(record.parameters);
  MetafileState& s = State();
  MetafileMapping& m = s.mapping;
  switch (record.function) {
    // Colours keep only their low 24 bits.
    case kSetBkColor: s.backColour = p.U32(0) & 0xFFFFFF; break;
    // Only the value 2 sets opaqueBack, and only 2 sets winding below. Any other value clears
    // them.
    case kSetBkMode: s.opaqueBack = p.U16(0) == 2; break;
    case kSetRop2: s.rop2 = p.U16(0); break;
    case kSetStretchBltMode: SetStretchMode(s, p.U16(0)); break;
    case kSetPolyFillMode: s.winding = p.U16(0) == 2; break;
    case kSetTextColor: s.textColour = p.U32(0) & 0xFFFFFF; break;
    case kSetTextAlign: s.textAlign = p.U16(0); break;
    case kSetWindowOrg: m.windowOrigin = At(p, 2, 0); break;
    case kSetWindowExt: m.windowExtent = At(p, 2, 0); break;
    case kOffsetWindowOrg: m.windowOrigin += At(p, 2, 0); break;
    case kScaleWindowExt:
      // The parameters are y denominator, y numerator, x denominator, x numerator. A zero
      // denominator skips the record. For example, an extent of (1000, 500) with an x ratio of 1/2
      // becomes (500, 500).
      if (p.S16(0) != 0 && p.S16(4) != 0) {
        m.windowExtent = QPointF(m.windowExtent.x() * p.S16(6) / p.S16(4), m.windowExtent.y() * p.S16(2) / p.S16(0));
      }
      break;
    case kSaveDc: canvas_.Save(); break;
    case kRestoreDc: canvas_.Restore(p.S16(0)); break;
    // The region itself is never read, because region objects are placeholders. Only the clip
    // reset takes effect.
    case kSelectClipRegion: canvas_.ResetClip(); break;
    case kExcludeClipRect: canvas_.ExcludeClip(ReversedRect(p, 0)); break;
    case kIntersectClipRect: canvas_.IntersectClip(ReversedRect(p, 0)); break;
    case kMoveTo: canvas_.MoveTo(At(p, 2, 0)); break;
    case kLineTo: canvas_.LineTo(At(p, 2, 0)); break;
    case kSetPixel: canvas_.SetPixel(At(p, 6, 4), p.U32(0) & 0xFFFFFF); break;
    // Each handler returns at once on a function it does not own, and their function sets do not
    // overlap, so at most one of them acts.
    default:
      Shapes(record.function, p);
      Points(record.function, p);
      Text(record.function, p);
      Bitmaps(record.function, p);
      Objects(record.function, p);
      break;
  }
}

void Player::Shapes(std::uint16_t function, const MetafileBytes& p) {
  QPainterPath path;
  switch (function) {
    case kEllipse: path.addEllipse(ReversedRect(p, 0).normalized()); break;
    case kRectangle: path.addRect(ReversedRect(p, 0).normalized()); break;
    // The corner ellipse's height is at 0 and its width at 2. They are halved because the record
    // gives diameters and addRoundedRect takes radii.
    case kRoundRect: path.addRoundedRect(ReversedRect(p, 4).normalized(), p.S16(2) / 2.0, p.S16(0) / 2.0); break;
    case kArc:
    case kPie:
    case kChord: {
      // The end point (y at 0, x at 2) comes before the start point (y at 4, x at 6). The start
      // point is passed first.
      const int kind = function == kArc ? 0 : function == kChord ? 1 : 2;
      path = ArcPath(ReversedRect(p, 8), At(p, 6, 4), At(p, 2, 0), kind);
      // Only an arc, an open curve, passes false as the second flag, as a polyline does below.
      canvas_.DrawShape(path, kind != 0, true);
      return;
    }
    default: return;
  }
  canvas_.DrawShape(path, true, true);
}

void Player::Points(std::uint16_t function, const MetafileBytes& p) {
  switch (function) {
    case kPolygon:
    case kPolyline: {
      // The point count is at 0, and each point is 4 bytes from offset 2 on. A polygon is closed,
      // a polyline is not.
      const QPolygonF points = ReadPoints(p, 2, p.U16(0));
      if (points.isEmpty()) return;
      QPainterPath path;
      path.addPolygon(points);
      if (function == kPolygon) path.closeSubpath();
      canvas_.DrawShape(path, function == kPolygon, true);
      return;
    }
    case kPolyPolygon: {
      // One vertex count per polygon follows the polygon count, then all the points. For example,
      // counts 3 and 4 put the first polygon's points at bytes 6 to 17 and the second's from 18.
      const std::size_t polygons = p.U16(0);
      std::size_t offset = 2 + polygons * 2;
      QPainterPath path;
      for (std::size_t i = 0; i < polygons; ++i) {
        const std::size_t count = p.U16(2 + i * 2);
        const QPolygonF points = ReadPoints(p, offset, count);
        // A zero count, or points running past the record, ends the list. Earlier polygons are
        // still drawn.
        if (points.isEmpty()) break;
        path.addPolygon(points);
        path.closeSubpath();
        offset += count * 4;
      }
      canvas_.DrawShape(path, true, true);
      return;
    }
    default: return;
  }
}

void Player::Text(std::uint16_t function, const MetafileBytes& p) {
  if (function == kTextOut) {
    const std::size_t count = p.U16(0);
    // The string is padded to an even length, and y then x follow it. For example, a count of 5
    // pads to 6, putting y at 8 and x at 10.
    const std::size_t padded = (count + 1) & ~std::size_t{1};
    if (!p.Has(2, padded + 4)) return;
    canvas_.Text(At(p, 4 + padded, 2 + padded), AnsiText(p.Sub(2, count)), {}, 0, std::nullopt);
  } else if (function == kExtTextOut) {
    const std::size_t count = p.U16(4);
    const std::uint16_t options = p.U16(6);
    std::size_t offset = 8;
    std::optional<QRectF> rect;
    // Option bits 2 or 4 add an 8-byte rectangle, read in left, top, right, bottom order. The
    // string then starts at 16.
    if ((options & 6) != 0) {
      rect = QRectF(QPointF(p.S16(8), p.S16(10)), QPointF(p.S16(12), p.S16(14)));
      offset += 8;
    }
    if (!p.Has(offset, count)) return;
    const QString text = AnsiText(p.Sub(offset, count));
    std::vector<double> advances;
    // The advances follow the string, padded to an even length. They are read only when all of
    // them are present, otherwise the canvas gets none.
    const std::size_t dxOffset = offset + ((count + 1) & ~std::size_t{1});
    if (p.Has(dxOffset, count * 2)) {
      for (std::size_t i = 0; i < count; ++i) advances.push_back(p.S16(dxOffset + i * 2));
    }
    canvas_.Text(At(p, 2, 0), text, advances, options, rect);
  }
}

void Player::Bitmaps(std::uint16_t function, const MetafileBytes& p) {
  // For example, kDibBitBlt's high byte 0x09 gives 18 bytes, and any bytes beyond that are taken
  // as a packed bitmap.
  const auto size = static_cast<std::size_t>(function >> 8) * 2;  // parameter bytes without a bitmap
  const bool withBitmap = p.Size() > size;
  // source is (x, y, width, height), its rows counted from the bottom row
  // when fromBottom, as the DIB records (STRETCHDIB, SETDIBTODEV) count
  // them. SETDIBTODEV carries the band of scans from a first scan.
  const auto blit = [&](std::uint32_t rop, std::array<std::int16_t, 4> source, QRectF dest, std::size_t dibOffset,
                        bool fromBottom) {
    // The image stays empty without a bitmap, and also when the budget refuses its pixels.
    MetafileDib image;
    const auto packed = p.Sub(dibOffset, p.Size() - std::min(p.Size(), dibOffset));
    // The band's first scan is read at offset 4 and its scan count at offset 2.
    if (withBitmap) image = function == kSetDibToDev ? Bitmap(packed, p.U16(4), p.U16(2)) : Bitmap(packed);
    if (fromBottom) {
      image.SetSkippedForRecord(function == kSetDibToDev, source[0], source[1], source[2], source[3], dest.width(),
                                dest.height());
    }
    // Sources counted from the bottom row are converted by the image. Other sources are used as
    // they stand.
    const SignedRect from = fromBottom ? image.RecordSource(source[0], source[1], source[2], source[3])
                                       : SignedRect::From(source[0], source[1], source[2], source[3]);
    canvas_.Blit(image, from, dest, rop);
  };
  switch (function) {
    case kPatBlt:
      // This record has no bitmap: the raster operation is at 0, then height, width, y and x at 4
      // to 10.
      canvas_.Blit({}, SignedRect{}, QRectF(At(p, 10, 8), QSizeF(p.S16(6), p.S16(4))), p.U32(0));
      break;
    case kDibBitBlt:
      if (withBitmap) {
        blit(p.U32(0), {p.S16(6), p.S16(4), p.S16(10), p.S16(8)}, QRectF(At(p, 14, 12), QSizeF(p.S16(10), p.S16(8))), 16,
             false);
      } else {
        // Without a bitmap, every geometry offset of this record is 2 bytes further on.
        canvas_.Blit({}, SignedRect{}, QRectF(At(p, 16, 14), QSizeF(p.S16(12), p.S16(10))), p.U32(0));
      }
      break;
    case kDibStretchBlt:
      if (withBitmap) {
        blit(p.U32(0), {p.S16(10), p.S16(8), p.S16(6), p.S16(4)}, QRectF(At(p, 18, 16), QSizeF(p.S16(14), p.S16(12))), 20,
             false);
      } else {
        canvas_.Blit({}, SignedRect{}, QRectF(At(p, 20, 18), QSizeF(p.S16(16), p.S16(14))), p.U32(0));
      }
      break;
    case kStretchDib:
      blit(p.U32(0), {p.S16(12), p.S16(10), p.S16(8), p.S16(6)}, QRectF(At(p, 20, 18), QSizeF(p.S16(16), p.S16(14))), 22,
           true);
      break;
    // The destination takes the source's width and height, so the band is drawn unscaled.
    case kSetDibToDev: {
      blit(0x00CC0020, {p.S16(8), p.S16(6), p.S16(12), p.S16(10)}, QRectF(At(p, 16, 14), QSizeF(p.S16(12), p.S16(10))),
           18, true);
      break;
    }
    default: break;
  }
}

void Player::Objects(std::uint16_t function, const MetafileBytes& p) {
  switch (function) {
    case kCreatePenIndirect:
      // The width is read from the x of the pen's width point at 2, and the colour from 6.
      objects_.Add(MetafilePen{p.U16(0), static_cast<double>(p.S16(2)), p.U32(6) & 0xFFFFFF});
      break;
    case kCreateBrushIndirect: {
      MetafileBrush brush;
      brush.style = p.U16(0);
      brush.colour = p.U32(2) & 0xFFFFFF;
      brush.hatch = p.U16(6);
      if (brush.style > 2) brush.style = 0;  // patterns come through their own records
      objects_.Add(brush);
      break;
    }
    case kDibCreatePatternBrush:
      // The first four parameter bytes are skipped. The rest, possibly empty, is the packed
      // bitmap.
      objects_.Add(Pattern(p.Sub(4, p.Size() - std::min<std::size_t>(p.Size(), 4))));
      break;
    case kCreateFontIndirect: objects_.Add(ReadLogFont(p, 0, false)); break;
    case kCreatePalette:
    case kCreatePatternBrush:
    case kCreateRegion: objects_.Add(Placeholder{}); break;
    case kSelectObject: Select(p.U16(0)); break;
    // Selected state holds copies (see Select), so deleting an object does not change what is
    // already selected.
    case kDeleteObject: objects_.Erase(p.U16(0)); break;
    default: break;
  }
}

MetafileDib Player::Bitmap(std::span<const std::uint8_t> packed, std::uint32_t firstRow, std::uint32_t rows) {
  const MetafileDib bitmap = MetafileDib::Packed(packed, firstRow, rows);
  // The budget is asked for the decoded pixel count. A refused bitmap comes back empty, so the
  // blit has no image.
  if (!canvas_.Afford(bitmap.Pixels())) return {};
  return bitmap;
}

MetafileBrush Player::Pattern(std::span<const std::uint8_t> packed) {
  return TablePatternBrush(objects_, canvas_, MetafileDib::Packed(packed));
}

void Player::Select(std::uint16_t index) {
  // An empty slot or a placeholder matches none of the three kinds and leaves the state unchanged.
  const WmfObject& object = objects_.At(index);
  if (const auto* pen = std::get_if<MetafilePen>(&object)) State().pen = *pen;
  if (const auto* brush = std::get_if<MetafileBrush>(&object)) State().brush = *brush;
  if (const auto* font = std::get_if<MetafileFont>(&object)) State().font = *font;
}

}  // namespace

std::unique_ptr<WindowsMetafile> WindowsMetafile::Parse(std::span<const std::uint8_t> bytes) {
  const MetafileBytes all(bytes);
  auto metafile = std::make_unique<WindowsMetafile>();
  std::size_t header = 0;
  std::int32_t unitsPerInch = 0;
  // The placeable bounding box is at 6 to 12 and the units per inch at 14. Zero units or an empty
  // box are rejected, since the size below divides by the units and needs a non-empty box.
  if (all.U32(0) == kPlaceableKey) {
    header = kPlaceableSize;
    metafile->left_ = all.S16(6), metafile->top_ = all.S16(8);
    metafile->right_ = all.S16(10), metafile->bottom_ = all.S16(12);
    unitsPerInch = all.U16(14);
    if (unitsPerInch == 0 || metafile->right_ == metafile->left_ || metafile->bottom_ == metafile->top_) return nullptr;
  }
  const std::uint16_t type = all.U16(header);
  // The standard header needs type 1 or 2 and a header size of 9 words. The version must be 0x0100
  // or 0x0300, and the object count is at 10.
  if (!all.Has(header, kHeaderSize) || (type != 1 && type != 2) || all.U16(header + 2) != 9) return nullptr;
  const std::uint16_t version = all.U16(header + 4);
  if (version != 0x0100 && version != 0x0300) return nullptr;
  metafile->objectCount_ = all.U16(header + 10);

  std::size_t offset = header + kHeaderSize;
  bool ended = false;
  while (!ended && all.Has(offset, kRecordHead)) {
    // Doubling the size in 64 bits cannot overflow. A size below the record head is rejected,
    // which also keeps offset advancing.
    const std::uint64_t size = std::uint64_t{all.U32(offset)} * 2;
    const std::uint16_t function = all.U16(offset + 4);
    if (size < kRecordHead || !all.Has(offset, size)) return nullptr;
    // The EOF record ends the list and is not kept, and bytes after it are ignored. Without one,
    // the list ends where fewer than six bytes remain.
    ended = function == kEof;
    if (!ended) metafile->records_.push_back({function, {}});
    if (!ended) metafile->records_.back().parameters = all.Sub(offset + kRecordHead, size - kRecordHead);
    offset += static_cast<std::size_t>(size);
  }
  // A metafile with no records besides EOF gives no picture.
  if (metafile->records_.empty()) return nullptr;

  double widthPixels = 0, heightPixels = 0;
  if (header != 0) {
    // For example, a box 1440 units wide at 1440 units per inch is 96 pixels, which gives 2540
    // HIMETRIC units.
    widthPixels = std::abs(metafile->right_ - metafile->left_) * 96.0 / unitsPerInch;
    heightPixels = std::abs(metafile->bottom_ - metafile->top_) * 96.0 / unitsPerInch;
  } else {
    // The first window the records set, else an inch square of pixels.
    QPointF origin(0, 0), extent(kDefaultPlainPixels, kDefaultPlainPixels);
    bool originSeen = false, extentSeen = false;
    for (const Record& r : metafile->records_) {
      const MetafileBytes p(r.parameters);
      if (r.function == kSetWindowOrg && !originSeen) origin = At(p, 2, 0), originSeen = true;
      if (r.function == kSetWindowExt && !extentSeen) extent = At(p, 2, 0), extentSeen = true;
    }
    // A zero extent falls back to the inch square. A negative extent is kept in right and bottom,
    // but the size uses its absolute value.
    if (extent.x() == 0 || extent.y() == 0) extent = QPointF(kDefaultPlainPixels, kDefaultPlainPixels);
    metafile->left_ = static_cast<std::int32_t>(origin.x()), metafile->top_ = static_cast<std::int32_t>(origin.y());
    metafile->right_ = metafile->left_ + static_cast<std::int32_t>(extent.x());
    metafile->bottom_ = metafile->top_ + static_cast<std::int32_t>(extent.y());
    widthPixels = std::abs(extent.x()), heightPixels = std::abs(extent.y());
    const double longer = std::max(widthPixels, heightPixels);
    // For example, an extent of 8192 by 2048 has 8192 as its longer side and is scaled by half, to
    // 4096 by 1024 pixels.
    if (longer > kMaxPlainPixels) widthPixels *= kMaxPlainPixels / longer, heightPixels *= kMaxPlainPixels / longer;
  }
  // The result is at least 1 unit each way, so no picture has a zero size.
  metafile->himetricWidth_ = std::max<std::int32_t>(1, static_cast<std::int32_t>(std::lround(widthPixels * kHimetricPerPixel)));
  metafile->himetricHeight_ = std::max<std::int32_t>(1, static_cast<std::int32_t>(std::lround(heightPixels * kHimetricPerPixel)));
  // The records point into the copy the metafile keeps.
  metafile->bytes_.assign(bytes.begin(), bytes.end());
  for (Record& r : metafile->records_) {
    // Each span is rebased by its distance from the start of the caller's bytes, so records no
    // longer depend on that buffer.
    r.parameters = std::span<const std::uint8_t>(metafile->bytes_).subspan(
        static_cast<std::size_t>(r.parameters.data() - bytes.data()), r.parameters.size());
  }
  return metafile;
}

bool WindowsMetafile::Play(DeviceContext& dc, std::int32_t x, std::int32_t y, std::int32_t width,
                           std::int32_t height) const {
  Bitmap* target = dc.Target();
  // Negative sizes are allowed, because the canvas rectangle is normalised.
  if (target == nullptr || width == 0 || height == 0) return false;
  MetafileCanvas canvas(*target, QRect(x, y, width, height).normalized());
  MetafileMapping& m = canvas.State().mapping;
  m.mapMode = 8;
  // The window is the metafile's box and the viewport is the destination, so the box fills x, y,
  // width, height.
  m.windowOrigin = QPointF(left_, top_);
  m.windowExtent = QPointF(right_ - left_, bottom_ - top_);
  m.viewportOrigin = QPointF(x, y);
  m.viewportExtent = QPointF(width, height);
  canvas.SetDeviceTransform(QTransform(), QPointF(96 / 25.4, 96 / 25.4));
  // The object table's byte bound grows with the target's pixel count.
  Player player(canvas, objectCount_, ObjectTableBound(std::int64_t{target->Width()} * target->Height()));
  for (const Record& record : records_) {
    // Playback stops once the canvas budget is spent. The picture drawn so far is kept and Play
    // still returns true.
    if (canvas.Spent()) break;
    player.Play(record);
  }
  canvas.Finish();
  return true;
}

}  // namespace wl::gdi
