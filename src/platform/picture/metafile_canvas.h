#pragma once
// The drawing back end the metafile players share: the graphics state of a
// device context as metafile records change it, and drawing through Qt's
// raster engine into a scratch copy of the target. Only the pixels a record
// paints go back to the target, with their fourth byte 0.
//
// A playback has a budget of work (WorkBudget): a drawing call or region
// operation that does not fit in what is left does nothing and spends the
// budget; what was drawn before stays. Clips are kept as band regions; the
// paint engine is handed at most a few rectangles as its clip, and a call
// through a clip of more spans keeps the pixels outside it and puts them
// back afterwards.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRect>
#include <QString>
#include <QTransform>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/blit_source.h"
#include "platform/gdi/colour.h"
#include "platform/gdi/dib_types.h"
#include "platform/memory/page_buffer.h"
#include "platform/picture/band_region.h"
#include "platform/picture/metafile_dib.h"
#include "platform/picture/work_budget.h"

namespace wl::gdi {

struct MetafilePen {
  std::uint32_t style = 0;  // PS_* (low four bits: the dash style; 5 is the null pen)
  double width = 0;         // logical units; 0 is one pixel
  Colour colour = 0;
};

struct MetafileBrush {
  std::uint32_t style = 0;  // 0 solid, 1 null, 2 hatched, 3 and 5 pattern
  Colour colour = 0xFFFFFF;
  std::uint32_t hatch = 0;
  QImage pattern;
};

struct MetafileFont {
  double height = 0;  // logical; negative: the em height, positive: the cell height
  double escapement = 0;  // tenths of a degree
  int weight = 400;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  QString face;
};

class MetafileBytes;
// A font described by a logical-font structure at offset: the 16-bit one
// of Windows metafiles (face in 8-bit characters) or the 32-bit one of
// enhanced metafiles (face in UTF-16).
MetafileFont ReadLogFont(const MetafileBytes& bytes, std::size_t offset, bool wide);
// A brush that paints with the bitmap.
MetafileBrush PatternBrush(QImage pattern);

// Logical to device mapping: window and viewport, map mode, world transform.
struct MetafileMapping {
  std::uint32_t mapMode = 1;  // MM_TEXT
  QPointF windowOrigin{0, 0};
  QPointF windowExtent{1, 1};
  QPointF viewportOrigin{0, 0};
  QPointF viewportExtent{1, 1};
  QTransform world;
};

struct MetafileState {
  MetafilePen pen;
  MetafileBrush brush;
  MetafileFont font;
  Colour textColour = 0;
  Colour backColour = 0xFFFFFF;
  bool opaqueBack = true;
  std::uint32_t textAlign = 0;
  bool winding = false;
  std::uint32_t rop2 = 13;  // R2_COPYPEN
  StretchMode stretchMode = StretchMode::BlackOnWhite;
  QPointF position;
  MetafileMapping mapping;
  std::optional<BandRegion> clip;  // pixels of the target
};

// SETSTRETCHBLTMODE: a mode of 1 to 4 is set, any other value ignored.
inline void SetStretchMode(MetafileState& state, std::uint32_t mode) {
  if (mode >= 1 && mode <= 4) state.stretchMode = static_cast<StretchMode>(mode);
}

// The outline of an arc (kind 0), chord (1) or pie (2) of the ellipse in
// box, counterclockwise from the ray towards start to the ray towards end.
QPainterPath ArcPath(const QRectF& box, QPointF start, QPointF end, int kind);

class MetafileCanvas {
 public:
  // Plays onto target; device units map onto target pixels through
  // deviceToTarget, and nothing is drawn outside the rectangle dest.
  MetafileCanvas(Bitmap& target, const QRect& dest);
  MetafileCanvas(const MetafileCanvas&) = delete;
  MetafileCanvas& operator=(const MetafileCanvas&) = delete;
  ~MetafileCanvas();

  MetafileState& State() { return state_; }
  // Device (reference) units to target pixels; metric map modes use pixelsPerMm.
  void SetDeviceTransform(const QTransform& deviceToTarget, QPointF pixelsPerMm);
  QTransform LogicalToTarget() const;

  void Save();
  // relative < 0: that many levels back; > 0: the level of that number.
  void Restore(std::int32_t level);

  // Shapes in logical units. Inside a path bracket they add to the path.
  void DrawShape(const QPainterPath& logical, bool fill, bool stroke);
  void MoveTo(QPointF logical);
  void LineTo(QPointF logical);
  void PolylineTo(std::span<const QPointF> logical);
  void PolyBezierTo(std::span<const QPointF> logical);
  void SetPixel(QPointF logical, Colour colour);

  // Path bracket (enhanced metafiles), collected in target pixels.
  void BeginPath();
  void EndPath();
  void AbortPath();
  void CloseFigure();
  void DrawPath(bool fill, bool stroke);
  void ClipToPath(std::uint32_t mode);

  void Text(QPointF logical, const QString& text, std::span<const double> advances, std::uint32_t options,
            const std::optional<QRectF>& rectangle);
  // A raster operation over destLogical: ternary ROP code rop with the
  // source (may be null: none), the brush as pattern and the target. The
  // source part sourceRect (pixels of the bitmap, rows from the top) is
  // stretched as StretchBlt does, in the state's stretch mode; pixels it
  // gives no source pixel stay as they are. Only the source pixels that the
  // visible target pixels take are decoded.
  void Blit(const MetafileDib& source, const SignedRect& sourceRect, const QRectF& destLogical, std::uint32_t rop);

  // Colour ramps over rectangles (mode 0 horizontal, 1 vertical) or
  // triangles (mode 2) between vertices at logical points.
  struct GradientVertex {
    QPointF point;
    Colour colour = 0;
  };
  void GradientFill(std::span<const GradientVertex> vertices, std::span<const std::array<std::uint32_t, 3>> items,
                    std::uint32_t mode);

  void IntersectClip(const QRectF& logical);
  void ExcludeClip(const QRectF& logical);
  // The union of rectangles in device units, in any order; mode RGN_AND 1,
  // OR 2, XOR 3, DIFF 4, COPY 5.
  void CombineClip(std::span<const QRect> deviceRects, std::uint32_t mode);
  void ResetClip();
  void FillRegion(std::span<const QRect> deviceRects, const MetafileBrush& brush);

  // Whether any pixel was painted.
  bool Painted() const { return painted_; }
  // Whether the budget is spent: the player then skips every record left.
  bool Spent() const { return budget_.Spent(); }
  // Takes work (in painted pixels) from the budget for something the
  // player does itself, such as decoding a record's bitmap: false, and the
  // budget spent, when it does not fit.
  bool Afford(std::int64_t work);
  // Writes the painted pixels into the target.
  void Finish();

 private:
  QPainterPath ToTarget(const QPainterPath& logical) const;
  QPen TargetPen() const;
  // The font engine's font for the selected font at pixels per em (or per
  // cell), kept while the next texts use the same.
  const QFont& TargetFont(double pixels);
  QBrush TargetBrush(const MetafileBrush& brush) const;
  void PrepareClip();
  // Calls draw with the clip in force over area (target pixels), which
  // holds every pixel the call may paint.
  template <class Draw>
  void Clipped(const QRect& area, Draw draw);
  bool Skips() const;
  // The work of filling the outline path (target pixels) with the selected
  // brush, whose pattern costs more than a colour.
  std::int64_t BrushFillWork(const QPainterPath& path) const;
  // Fills and strokes a shape (target pixels) as the state says, with the
  // work charged first; false when it was not drawn.
  bool PaintShape(QPainterPath target, bool fill, bool stroke);
  std::int64_t DestArea() const { return budget_.DestArea(); }
  // Runs a region operation with what is left of the budget as its
  // allowance and charges the spans it counted: no region, and the budget
  // spent, when it does not fit.
  template <class Operation>
  std::optional<BandRegion> Charged(Operation operation);
  std::optional<BandRegion> DeviceToTargetRegion(std::span<const QRect> deviceRects);
  // Sets the clip to the region combined with it (or the whole destination
  // when there is none) by mode, as CombineClip takes it.
  void CombineTargetClip(const BandRegion& region, std::uint32_t mode);
  // The same with a rectangle (logical units), as the clip rectangle records take it.
  void CombineTargetClip(const QRectF& logical, RegionCombine op);
  // Sets the clip to combine(clip, meter), the clip being the whole
  // destination when there is none; combine's region work is charged.
  template <class Combine>
  void CombineWithClip(Combine combine);
  // Paints an image over the pixels of box (target pixels) whose colour
  // shade(x, y) gives, skipping those it gives no colour (alpha 0).
  template <class Shade>
  void PaintShaded(const QRectF& box, Shade shade);
  // The same for a colour ramp along one axis, whose shade(at) gives the
  // colour at the centre of each column (horizontal) or row.
  template <class Shade>
  void PaintRamp(const QRectF& box, bool horizontal, Shade shade);
  // A raster operation without a source over the pixels that span (target
  // pixels) touches.
  void PatternBlit(const QRectF& span, std::uint8_t code);
  // Paints the visible rectangle row by row, as row(y, pixels) computes each.
  template <class Row>
  void PaintRows(const QRect& visible, Row row);

  Bitmap& target_;
  QRect dest_;
  // The scratch image's pixels: a page-sized picture's scratch is a large
  // buffer written whole at once, which a page buffer keeps in large pages.
  mem::PageBuffer scratchPixels_;
  QImage scratch_;
  QPainter painter_;
  QTransform deviceToTarget_;
  QPointF pixelsPerMm_{1, 1};
  MetafileState state_;
  struct SavedState {
    MetafileState state;
    std::size_t clipSpans;  // what its clip adds to savedClipSpans_
  };
  std::vector<SavedState> saved_;
  std::size_t savedClipSpans_ = 0;
  std::optional<QPainterPath> path_;  // open bracket
  QPainterPath finishedPath_;
  bool painted_ = false;
  bool finished_ = false;
  WorkBudget budget_;
  // The clip last handed to the painter, as the state held it.
  BandRegion painterClipSource_;
  QRegion painterClip_;
  struct FontKey {
    QString face;
    bool cellHeight = false;
    int pixels = 0;
    int weight = 0;
    bool italic = false, underline = false, strikeOut = false;
    bool operator==(const FontKey&) const = default;
  };
  std::optional<FontKey> fontKey_;
  QFont font_;
};

}  // namespace wl::gdi
