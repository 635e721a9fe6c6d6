/*
 * Plays metafile drawing operations onto one rectangle of a 32-bit target bitmap. The constructor
 * copies that rectangle into a scratch ARGB image with every alpha set to kUnpaintedAlpha. Each
 * operation checks Skips, charges the WorkBudget and draws through a QPainter onto the scratch
 * image. Finish writes back only pixels whose alpha became 255. Drawing state (pen, brush, clip,
 * mapping, current position) lives in state_, with a capped stack in saved_. BeginPath and EndPath
 * collect shapes into a path that the next DrawPath or ClipToPath consumes. SetDeviceTransform
 * must come before drawing.
 */
#include "platform/picture/metafile_canvas.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

#include "platform/gdi/stretch_map.h"
#include "platform/gdi/text_renderer.h"
#include "platform/picture/metafile_bytes.h"
#include "platform/picture/metafile_dib_sampler.h"
#include "platform/picture/outside_clip_pixels.h"
#include "platform/picture/visible_path.h"

namespace wl::gdi {
namespace {

// Shapes reaching beyond this many pixels are taken for damage and skipped.
constexpr double kMaxCoordinate = 1 << 24;
// Pen widths in target pixels are capped at this in TargetPen.
constexpr double kMaxPenWidth = 1 << 16;
// Font pixel sizes are clamped to 1 up to this.
constexpr int kMaxFontPixels = 1024;
// A Save beyond this many stacked states is ignored and costs nothing.
constexpr std::size_t kMaxSavedStates = 4096;
// The most spans (a band counting as two) that the clips of saved states
// may hold between them, where they do not share their data: about 16 MiB.
constexpr std::size_t kMaxSavedClipSpans = 8 * BandRegion::kMaxSpans;
// A pen style whose low four bits equal this strokes nothing. Of the ROP2 codes below, Nop makes
// every draw skip, and Black and White replace pen and brush colours.
constexpr std::uint32_t kPenNull = 5;
constexpr std::uint32_t kRop2Nop = 11;
constexpr std::uint32_t kRop2Black = 1;
constexpr std::uint32_t kRop2White = 16;
// The most spans of a clip that the paint engine is handed as its clip.
constexpr std::size_t kPainterClipSpans = 16;
// Pixels computed one by one go to the scratch image this many rows at a time.
constexpr int kComputedRows = 64;

// The target pixel whose left or top edge a destination corner at v
// (target pixels) gives: the pixels whose centres lie in a destination
// start and end at its corners rounded.
std::int64_t CornerPixel(double v) { return static_cast<std::int64_t>(std::floor(v + 0.5)); }

// Source rows of a blit as the stretch combiner reads them: the sampled
// rows by their places, or a row of no pixels (transparent, so the target
// stays) where a band cannot be decoded.
struct SampledRows {
  MetafileDibSampler& sampler;
  // Holds at least as many zero words as there are sampled columns, so a row read from it is fully
  // transparent.
  std::vector<std::uint32_t> none;
  const std::uint32_t* Row(std::int32_t place) {
    // The sampler gives null for a band it cannot decode.
    const QRgb* row = sampler.Row(place);
    return row != nullptr ? row : none.data();
  }
};

// Any fourth byte of the colour is dropped, so every colour painted is opaque, and that alpha of
// 255 is what Finish looks for.
QColor ToQColor(Colour c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

// NaN fails isfinite, so a shape with a NaN corner is rejected along with anything reaching 2^24
// pixels or more from the origin.
bool Reasonable(const QRectF& r) {
  return std::isfinite(r.left()) && std::isfinite(r.top()) && std::isfinite(r.right()) &&
         std::isfinite(r.bottom()) && std::abs(r.left()) < kMaxCoordinate && std::abs(r.right()) < kMaxCoordinate &&
         std::abs(r.top()) < kMaxCoordinate && std::abs(r.bottom()) < kMaxCoordinate;
}

// The pixels a fill or stroke with pen of path (target pixels) may paint,
// with room for joins and caps.
QRect ShapeArea(const QPainterPath& path, const QPen& pen) {
  // For example, a 4-pixel pen gives a reach of 14 pixels, and no pen gives 2.
  const double reach = (pen.style() == Qt::NoPen ? 0 : 3 * pen.widthF()) + 2;
  return path.boundingRect().adjusted(-reach, -reach, reach, reach).toAlignedRect();
}

// A zero window extent leaves that axis unscaled rather than dividing by zero.
double SafeRatio(double numerator, double denominator) { return denominator == 0 ? 1.0 : numerator / denominator; }

// Maps logical units to device pixels for the state's map mode. The metric modes scale by
// millimetres per unit and negate y, so y grows upward. With 4 pixels per mm under LOMETRIC, sx is
// 0.4 and sy is -0.4, so 100 units become 40 pixels.
QTransform PageTransform(const MetafileMapping& m, QPointF pixelsPerMm) {
  double sx = 1;
  double sy = 1;
  const auto metric = [&](double mm) { sx = mm * pixelsPerMm.x(), sy = -mm * pixelsPerMm.y(); };
  switch (m.mapMode) {
    case 2: metric(0.1); break;              // MM_LOMETRIC
    case 3: metric(0.01); break;             // MM_HIMETRIC
    case 4: metric(0.254); break;            // MM_LOENGLISH
    case 5: metric(0.0254); break;           // MM_HIENGLISH
    case 6: metric(25.4 / 1440.0); break;    // MM_TWIPS
    case 7:                                  // MM_ISOTROPIC
    case 8: {                                // MM_ANISOTROPIC
      sx = SafeRatio(m.viewportExtent.x(), m.windowExtent.x());
      sy = SafeRatio(m.viewportExtent.y(), m.windowExtent.y());
      // Isotropic keeps the smaller scale on both axes but each axis's sign: sx 2 and sy -3 become
      // 2 and -2.
      if (m.mapMode == 7) {
        const double s = std::min(std::abs(sx), std::abs(sy));
        sx = std::copysign(s, sx), sy = std::copysign(s, sy);
      }
      break;
    }
    default: break;  // MM_TEXT
  }
  // Translates so the window origin lands on the viewport origin: x' = viewportOrigin + (x -
  // windowOrigin) * sx.
  return QTransform(sx, 0, 0, sy, m.viewportOrigin.x() - m.windowOrigin.x() * sx,
                    m.viewportOrigin.y() - m.windowOrigin.y() * sy);
}

// Hatch codes above 4 all become a diagonal cross.
Qt::BrushStyle HatchStyle(std::uint32_t hatch) {
  switch (hatch) {
    case 0: return Qt::HorPattern;
    case 1: return Qt::VerPattern;
    case 2: return Qt::FDiagPattern;
    case 3: return Qt::BDiagPattern;
    case 4: return Qt::CrossPattern;
    default: return Qt::DiagCrossPattern;
  }
}

// Evaluates a ternary raster operation bit by bit on whole words.
std::uint32_t TernaryRop(std::uint8_t code, std::uint32_t pattern, std::uint32_t source, std::uint32_t dest) {
  // Bit i of code is the result for one combination of operands: bit 2 of i picks pattern, bit 1
  // source, bit 0 destination. 0xCC sets bits 2, 3, 6 and 7, which are exactly the combinations
  // with source 1, so it yields the source. 0xF0 yields the pattern and 0xAA the destination.
  std::uint32_t result = 0;
  for (int i = 0; i < 8; ++i) {
    if (((code >> i) & 1) == 0) continue;
    const std::uint32_t p = (i & 4) != 0 ? pattern : ~pattern;
    const std::uint32_t s = (i & 2) != 0 ? source : ~source;
    const std::uint32_t d = (i & 1) != 0 ? dest : ~dest;
    result |= p & s & d;
  }
  return result;
}

// The work of a pixel filled with brush, against a colour's: a hatch is
// filled as a pattern is.
std::int64_t BrushPixelWork(const MetafileBrush& brush) {
  // A hatch, or a pattern style (3 or 5) that actually has an image, costs kPatternPixelWork per
  // pixel. A solid fill costs 1.
  const bool pattern = ((brush.style == 3 || brush.style == 5) && !brush.pattern.isNull()) || brush.style == 2;
  return pattern ? WorkBudget::kPatternPixelWork : 1;
}

// Text needs a QGuiApplication for fonts, so under a core-only application text output is skipped.
bool FontEngineAvailable() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

// Reads 16-bit fields when wide is false and 32-bit fields when it is true. Width (field 1) and
// orientation (field 3) are not read. When wide, the italic byte is at 20 and the face at 28; when
// narrow, at 10 and 18. The face is at most 32 units, as bytes when narrow, and ends at the first
// 0. Bytes past the record read as 0, so a truncated record just cuts the face short.
MetafileFont ReadLogFont(const MetafileBytes& bytes, std::size_t offset, bool wide) {
  // Height, width, escapement, orientation and weight, then the flag bytes.
  const std::size_t field = wide ? 4 : 2;
  const auto number = [&](std::size_t i) { return wide ? bytes.S32(offset + i * 4) : bytes.S16(offset + i * 2); };
  MetafileFont font;
  font.height = number(0);
  font.escapement = number(2);
  font.weight = number(4);
  const std::size_t flags = offset + 5 * field;
  font.italic = bytes.U8(flags) != 0;
  font.underline = bytes.U8(flags + 1) != 0;
  font.strikeOut = bytes.U8(flags + 2) != 0;
  const std::size_t face = flags + 8;
  std::u16string name;
  for (std::size_t i = 0; i < 32; ++i) {
    const std::uint16_t c = wide ? bytes.U16(face + i * 2) : bytes.U8(face + i);
    if (c == 0) break;
    name.push_back(static_cast<char16_t>(c));
  }
  font.face = QString::fromStdU16String(name);
  return font;
}

// Style 5 with an image; the colour is used only if the image is null.
MetafileBrush PatternBrush(QImage pattern) {
  MetafileBrush brush;
  brush.style = 5;
  brush.colour = 0;
  brush.pattern = std::move(pattern);
  return brush;
}

// Only the direction of start and end from the box centre matters, not whether they lie on the
// ellipse. Angles are counter-clockwise with screen y negated. The sweep is forced into (0, 360]:
// from 90 to 0 gives 270, and equal angles give a full ellipse. Kind 2 is a pie from the centre,
// kind 0 an open arc, and any other kind is closed as a chord.
QPainterPath ArcPath(const QRectF& box, QPointF start, QPointF end, int kind) {
  const QRectF r = box.normalized();
  const QPointF c = r.center();
  const auto angle = [&](QPointF p) { return std::atan2(-(p.y() - c.y()), p.x() - c.x()) * 180.0 / M_PI; };
  const double from = angle(start);
  double sweep = angle(end) - from;
  // A NaN point gives a NaN angle, and nothing is drawn.
  if (!std::isfinite(sweep)) return {};
  while (sweep <= 0) sweep += 360;
  QPainterPath path;
  if (kind == 2) {
    path.moveTo(c);
    path.arcTo(r, from, sweep);
  } else {
    path.arcMoveTo(r, from);
    path.arcTo(r, from, sweep);
  }
  if (kind != 0) path.closeSubpath();
  return path;
}

// dest_ is first cut to the bitmap, and the budget is sized from the cut rectangle.
MetafileCanvas::MetafileCanvas(Bitmap& target, const QRect& dest)
    : target_(target), dest_(dest.intersected(QRect(0, 0, target.Width(), target.Height()))), budget_(dest_) {
  // On an empty destination or a failed allocation the painter is never begun, so Skips is true
  // for every draw and Finish does nothing.
  if (dest_.isEmpty()) return;
  const auto rowBytes = static_cast<std::size_t>(dest_.width()) * sizeof(QRgb);
  if (!scratchPixels_.Allocate(rowBytes * static_cast<std::size_t>(dest_.height()))) return;
  scratch_ = QImage(scratchPixels_.data(), dest_.width(), dest_.height(), static_cast<qsizetype>(rowBytes),
                    QImage::Format_ARGB32);
  if (scratch_.isNull()) return;
  for (int y = 0; y < dest_.height(); ++y) {
    const auto row = target_.Row(dest_.y() + y);
    auto* out = reinterpret_cast<QRgb*>(scratch_.scanLine(y));
    for (int x = 0; x < dest_.width(); ++x) {
      const auto* p = row.data() + static_cast<std::size_t>(dest_.x() + x) * 4;
      // Target bytes are in blue, green, red order. The alpha marks the pixel unpainted, since
      // Finish copies back only alpha 255.
      out[x] = qRgba(p[2], p[1], p[0], kUnpaintedAlpha);
    }
  }
  painter_.begin(&scratch_);
  // With antialiasing off, a pixel is either painted with an opaque colour or left alone, never
  // partly covered.
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setRenderHint(QPainter::TextAntialiasing, false);
  painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // Painter coordinates are target-bitmap pixels, and this translation maps them onto the scratch
  // image.
  painter_.setTransform(QTransform::fromTranslate(-dest_.x(), -dest_.y()));
}

// Without Finish the scratch image is dropped and the target is left untouched.
MetafileCanvas::~MetafileCanvas() {
  if (painter_.isActive()) painter_.end();
}

void MetafileCanvas::SetDeviceTransform(const QTransform& deviceToTarget, QPointF pixelsPerMm) {
  // The last factor of LogicalToTarget; pixelsPerMm is used only by the metric map modes.
  deviceToTarget_ = deviceToTarget;
  pixelsPerMm_ = pixelsPerMm;
}

QTransform MetafileCanvas::LogicalToTarget() const {
  // QTransform products apply left to right: world transform first, then the page mapping, then
  // device to target.
  return state_.mapping.world * PageTransform(state_.mapping, pixelsPerMm_) * deviceToTarget_;
}

void MetafileCanvas::Save() {
  if (saved_.size() >= kMaxSavedStates) return;
  // A clip changed since the last save is a region of its own to keep.
  const MetafileState* last = saved_.empty() ? nullptr : &saved_.back().state;
  // A clip that still shares data with the last saved state's clip is already counted, so it adds
  // no spans.
  const bool kept = last != nullptr && last->clip && state_.clip && state_.clip->SharesDataWith(*last->clip);
  const std::size_t clipSpans = state_.clip && !kept ? state_.clip->SpanCount() + 2 * state_.clip->Bands().size() : 0;
  if (savedClipSpans_ + clipSpans > kMaxSavedClipSpans) {
    // Going over the span limit spends the budget, so later drawing is skipped instead of silently
    // losing the state.
    budget_.Spend();
    return;
  }
  savedClipSpans_ += clipSpans;
  saved_.push_back(SavedState{state_, clipSpans});
}

// A negative level counts back from the top: -1 restores the newest saved state and pops it. A
// positive level is a 1-based index that restores that entry and drops it and everything above.
// With 3 saved, level 2 keeps 1 entry and restores saved_[1]. Level 0 or any level out of range is
// ignored.
void MetafileCanvas::Restore(std::int32_t level) {
  std::size_t keep = 0;
  if (level < 0) {
    const auto back = static_cast<std::size_t>(-static_cast<std::int64_t>(level));
    if (back > saved_.size()) return;
    keep = saved_.size() - back;
  } else {
    if (level == 0 || static_cast<std::size_t>(level) > saved_.size()) return;
    keep = static_cast<std::size_t>(level) - 1;
  }
  state_ = saved_[keep].state;
  // Returns the span count of each dropped entry to the saved-clip total.
  for (std::size_t i = keep; i < saved_.size(); ++i) savedClipSpans_ -= saved_[i].clipSpans;
  saved_.resize(keep);
}

QPainterPath MetafileCanvas::ToTarget(const QPainterPath& logical) const { return LogicalToTarget().map(logical); }

QPen MetafileCanvas::TargetPen() const {
  const MetafilePen& pen = state_.pen;
  // The low four bits give the line style, 0x0F00 the end cap, and 0xF000 the join.
  if ((pen.style & 0xF) == kPenNull) return Qt::NoPen;
  Colour colour = pen.colour;
  if (state_.rop2 == kRop2Black) colour = 0;
  if (state_.rop2 == kRop2White) colour = 0xFFFFFF;
  const QTransform t = LogicalToTarget();
  // The square root of the determinant's magnitude is the mean axis scale. A width of 10 under a
  // 0.5 scale on both axes becomes 5 pixels.
  double width = std::abs(pen.width) * std::sqrt(std::abs(t.determinant()));
  // A width of 0 makes Qt draw a cosmetic one-pixel line.
  if (!std::isfinite(width) || width < 1.5) width = 0;  // one pixel
  QPen q(ToQColor(colour), std::min(width, kMaxPenWidth));
  switch (pen.style & 0xF) {
    case 1: q.setStyle(Qt::DashLine); break;
    case 2: q.setStyle(Qt::DotLine); break;
    case 3: q.setStyle(Qt::DashDotLine); break;
    case 4: q.setStyle(Qt::DashDotDotLine); break;
    default: break;
  }
  const std::uint32_t cap = pen.style & 0xF00;
  // 0x100 gives square caps and 0x200 flat caps; anything else is round. Joins follow the same
  // pattern below.
  q.setCapStyle(cap == 0x100 ? Qt::SquareCap : cap == 0x200 ? Qt::FlatCap : Qt::RoundCap);
  const std::uint32_t join = pen.style & 0xF000;
  q.setJoinStyle(join == 0x1000 ? Qt::BevelJoin : join == 0x2000 ? Qt::MiterJoin : Qt::RoundJoin);
  return q;
}

// Style 1 is no brush and style 2 a hatch in the brush colour. Styles 3 and 5 use the pattern
// image when there is one, and other styles are solid. ROP2 black or white recolours only solid
// and hatch colours; pattern image pixels keep theirs.
QBrush MetafileCanvas::TargetBrush(const MetafileBrush& brush) const {
  Colour colour = brush.colour;
  if (state_.rop2 == kRop2Black) colour = 0;
  if (state_.rop2 == kRop2White) colour = 0xFFFFFF;
  switch (brush.style) {
    case 1: return Qt::NoBrush;
    case 2: return QBrush(ToQColor(colour), HatchStyle(brush.hatch));
    case 3:
    case 5:
      if (!brush.pattern.isNull()) return QBrush(brush.pattern);
      return QBrush(ToQColor(colour));
    default: return QBrush(ToQColor(colour));
  }
}

// A clip of at most kPainterClipSpans spans goes to the painter as a QRegion, converted again only
// when the clip's data changes. A larger clip leaves the painter's clip alone for Clipped to set.
// Background mode and colour are set on every call because hatches, dashes and text use them.
void MetafileCanvas::PrepareClip() {
  if (!state_.clip) {
    painter_.setClipping(false);
  } else if (state_.clip->SpanCount() <= kPainterClipSpans) {
    if (!state_.clip->SharesDataWith(painterClipSource_)) {
      painterClipSource_ = *state_.clip;
      painterClip_ = state_.clip->ToQRegion();
    }
    painter_.setClipRegion(painterClip_);
  }
  painter_.setBackgroundMode(state_.opaqueBack ? Qt::OpaqueMode : Qt::TransparentMode);
  painter_.setBackground(ToQColor(state_.backColour));
}

template <class Draw>
void MetafileCanvas::Clipped(const QRect& area, Draw draw) {
  PrepareClip();
  if (!state_.clip || state_.clip->SpanCount() <= kPainterClipSpans) {
    draw();
    return;
  }
  // The engine clips to a rectangle; the pixels outside the clip are put right after.
  const QRect kept = area.intersected(dest_).intersected(state_.clip->Bounds());
  // The shape lies wholly outside the clip's bounds, so nothing is drawn.
  if (kept.isEmpty()) return;
  OutsideClipPixels outside(scratch_, target_, dest_.topLeft(), *state_.clip, kept);
  if (!Afford(WorkBudget::kKeptPixelWork * outside.Count())) return;
  outside.Keep();
  painter_.setClipRect(kept);
  draw();
  outside.Restore();
}

// The painter is inactive for an empty destination, a failed allocation or after Finish.
bool MetafileCanvas::Skips() const { return !painter_.isActive() || budget_.Spent() || state_.rop2 == kRop2Nop; }

bool MetafileCanvas::Afford(std::int64_t work) { return budget_.Afford(work); }

template <class Operation>
std::optional<BandRegion> MetafileCanvas::Charged(Operation operation) {
  // The meter lets the region operation use only as many spans as the remaining budget can pay
  // for. The spans it used are then charged. A failed charge or an overrun operation spends the
  // budget and gives nullopt, so the caller leaves the clip as it was.
  BandRegion::Meter meter(budget_.Left() / WorkBudget::kRegionSpanWork);
  std::optional<BandRegion> region = operation(meter);
  if (!Afford(meter.Used() * WorkBudget::kRegionSpanWork) || !region) {
    budget_.Spend();
    return std::nullopt;
  }
  return region;
}

std::int64_t MetafileCanvas::BrushFillWork(const QPainterPath& path) const {
  // For a solid brush the second term is zero because BrushPixelWork is 1. A pattern or hatch adds
  // its extra cost over the bounding box.
  return budget_.FillWork(path) + (BrushPixelWork(state_.brush) - 1) * budget_.AreaWork(path.boundingRect());
}

// While a path bracket is open, shapes are only appended to it in target coordinates, and nothing
// is painted.
void MetafileCanvas::DrawShape(const QPainterPath& logical, bool fill, bool stroke) {
  QPainterPath target = ToTarget(logical);
  if (path_) {
    path_->addPath(target);
    return;
  }
  PaintShape(std::move(target), fill, stroke);
}

// Returns false when nothing was sent to the painter because of skipping, unreasonable bounds or
// lack of budget.
bool MetafileCanvas::PaintShape(QPainterPath target, bool fill, bool stroke) {
  if (Skips() || !Reasonable(target.boundingRect())) return false;
  const bool fills = fill && state_.brush.style != 1;
  const bool strokes = stroke && (state_.pen.style & 0xF) != kPenNull;
  const QPen pen = strokes ? TargetPen() : QPen(Qt::NoPen);
  target.setFillRule(state_.winding ? Qt::WindingFill : Qt::OddEvenFill);
  // Only what can paint goes to the paint engine: curves outside the
  // picture are filled as their chords, and a wide pen strokes only the
  // segments within its reach of the picture.
  const QPainterPath filled = fills ? VisiblePath::FarCurvesAsChords(target, QRectF(dest_).adjusted(-2, -2, 2, 2)) : QPainterPath();
  // Only a pen with a real width is cut into runs; a cosmetic pen is stroked whole.
  const bool cuts = strokes && pen.widthF() > 0;
  const bool dashed = pen.style() != Qt::SolidLine;
  // Runs of a dashed pen start at the length of the curves left out, which
  // are measured along their flattening.
  if (cuts && dashed && !Afford(WorkBudget::FlattenWork(target))) return false;
  const std::vector<VisiblePath::Run> runs =
      cuts ? VisiblePath::StrokeRuns(target, VisiblePath::StrokeReach(QRectF(dest_), pen), dashed)
           : std::vector<VisiblePath::Run>{{strokes ? target : QPainterPath(), 0}};
  // Fill cost plus flattening, then the stroke's own cost and a stroker cost per run; the draw
  // goes ahead only if all of it is affordable.
  std::int64_t work = fills ? BrushFillWork(filled) + WorkBudget::FlattenWork(filled) : 0;
  if (strokes) {
    work += budget_.StrokeWork(target, pen);
    for (const VisiblePath::Run& run : runs) work += WorkBudget::StrokerWork(run.path, pen);
  }
  if (!Afford(work)) return false;
  Clipped(ShapeArea(target, pen), [&] {
    if (fills) painter_.fillPath(filled, TargetBrush(state_.brush));
    if (!strokes) return;
    // RunPen starts the dash pattern at the run's offset, so dashes stay continuous across the
    // segments left out.
    for (const VisiblePath::Run& run : runs) painter_.strokePath(run.path, VisiblePath::RunPen(pen, run.start));
  });
  painted_ = painted_ || fills || strokes;
  return true;
}

void MetafileCanvas::MoveTo(QPointF logical) {
  state_.position = logical;
  // Inside a path bracket a move starts a new subpath.
  if (path_) path_->moveTo(LogicalToTarget().map(logical));
}

void MetafileCanvas::LineTo(QPointF logical) {
  // The current position moves to the end point whether the line is painted or added to the path.
  if (path_) {
    path_->lineTo(LogicalToTarget().map(logical));
  } else {
    QPainterPath line(state_.position);
    line.lineTo(logical);
    DrawShape(line, false, true);
  }
  state_.position = logical;
}

void MetafileCanvas::PolylineTo(std::span<const QPointF> logical) {
  // No points leaves the current position as it is.
  if (logical.empty()) return;
  if (path_) {
    const QTransform t = LogicalToTarget();
    for (const QPointF& p : logical) path_->lineTo(t.map(p));
  } else {
    QPainterPath line(state_.position);
    for (const QPointF& p : logical) line.lineTo(p);
    DrawShape(line, false, true);
  }
  state_.position = logical.back();
}

void MetafileCanvas::PolyBezierTo(std::span<const QPointF> logical) {
  // Only whole groups of three points are used. With 7 points, 6 make two curves, the seventh is
  // ignored, and the position becomes the sixth.
  const std::size_t usable = logical.size() / 3 * 3;
  if (usable == 0) return;
  // This curve is built in logical units and is used only outside a path bracket.
  QPainterPath curve(state_.position);
  for (std::size_t i = 0; i < usable; i += 3) curve.cubicTo(logical[i], logical[i + 1], logical[i + 2]);
  if (path_) {
    const QTransform t = LogicalToTarget();
    for (std::size_t i = 0; i < usable; i += 3) path_->cubicTo(t.map(logical[i]), t.map(logical[i + 1]), t.map(logical[i + 2]));
  } else {
    DrawShape(curve, false, true);
  }
  state_.position = logical[usable - 1];
}

void MetafileCanvas::SetPixel(QPointF logical, Colour colour) {
  if (Skips()) return;
  const QPointF p = LogicalToTarget().map(logical);
  if (!Reasonable(QRectF(p, p)) || !Afford(1)) return;
  // The target pixel containing the mapped point is filled; the mapped point itself is not
  // rounded.
  const QRectF pixel(std::floor(p.x()), std::floor(p.y()), 1, 1);
  Clipped(pixel.toRect(), [&] { painter_.fillRect(pixel, ToQColor(colour)); });
  painted_ = true;
}

void MetafileCanvas::BeginPath() {
  // Any open path is discarded; the previous finished path is kept until one is closed or aborted.
  path_ = QPainterPath();
  path_->moveTo(LogicalToTarget().map(state_.position));
}

// Without an open path this does nothing. Otherwise the path becomes the one that the next
// DrawPath or ClipToPath consumes.
void MetafileCanvas::EndPath() {
  if (!path_) return;
  finishedPath_ = *path_;
  path_.reset();
}

void MetafileCanvas::AbortPath() {
  path_.reset();
  finishedPath_ = QPainterPath();
}

void MetafileCanvas::CloseFigure() {
  if (path_) path_->closeSubpath();
}

void MetafileCanvas::DrawPath(bool fill, bool stroke) {
  // The finished path is consumed, so a second call draws nothing.
  QPainterPath path = finishedPath_;
  finishedPath_ = QPainterPath();
  if (!path.isEmpty() && PaintShape(std::move(path), fill, stroke)) painted_ = true;
}

void MetafileCanvas::ClipToPath(std::uint32_t mode) {
  // Consumes the finished path just as DrawPath does.
  QPainterPath path = finishedPath_;
  finishedPath_ = QPainterPath();
  if (!Reasonable(path.boundingRect())) return;
  // A path cut to the window needs no curve flattened that lies outside
  // it. Turning the outline into a region takes the work of flattening its
  // curves and of scanning its polygon, with the lines that join its
  // subpaths and the rows around the destination that the scan may cover,
  // and then that of its spans.
  const int margin = std::max(dest_.width(), dest_.height());
  if (BandRegion::Reaches(path, dest_, margin)) path = VisiblePath::FarCurvesAsChords(path, BandRegion::CutWindow(dest_));
  if (!Afford(WorkBudget::FlattenWork(path))) return;
  const QPolygon polygon = BandRegion::PathPolygon(path, dest_, margin);
  if (!Afford(budget_.PolygonScanWork(polygon, margin))) return;
  const std::optional<BandRegion> region =
      Charged([&](BandRegion::Meter& meter) { return BandRegion::FromPolygon(polygon, meter); });
  // mode is the RegionCombine code; an invalid one leaves the clip unchanged.
  if (region) CombineTargetClip(*region, mode);
}

// The font is cached by its key. The returned reference is to a member that the next call may
// overwrite.
const QFont& MetafileCanvas::TargetFont(double pixels) {
  // Capping at 1e6 keeps lround within int before the clamp to 1..kMaxFontPixels.
  const int size = std::clamp(static_cast<int>(std::lround(std::min(pixels, 1e6))), 1, kMaxFontPixels);
  const MetafileFont& f = state_.font;
  // The key holds the sign of the height, not its value, together with the rounded size.
  FontKey key{f.face, f.height > 0, size, f.weight, f.italic, f.underline, f.strikeOut};
  if (fontKey_ && *fontKey_ == key) return font_;
  QFont font(f.face.isEmpty() ? QStringLiteral("Arial") : f.face);
  font.setPixelSize(size);
  // The font is first set to the requested size and measured, then scaled so ascent plus descent
  // matches. With 20 pixels and a measured cell of 25, the size becomes 16. A negative height is
  // used directly as the pixel size.
  if (f.height > 0) {  // a cell height: ascent plus descent
    const QFontMetricsF cell(font);
    const double cellHeight = cell.ascent() + cell.descent();
    if (cellHeight > 0) font.setPixelSize(std::clamp(static_cast<int>(std::lround(pixels * size / cellHeight)), 1, kMaxFontPixels));
  }
  // Weight 0 means 400; other weights are clamped to 1..1000.
  font.setWeight(static_cast<QFont::Weight>(std::clamp(f.weight == 0 ? 400 : f.weight, 1, 1000)));
  font.setItalic(f.italic);
  font.setUnderline(f.underline);
  font.setStrikeOut(f.strikeOut);
  // With no antialiasing and no kerning, glyphs land exactly on the computed pen positions.
  font.setStyleStrategy(QFont::NoAntialias);
  font.setKerning(false);
  fontKey_ = std::move(key);
  font_ = font;
  return font_;
}

void MetafileCanvas::Text(QPointF logical, const QString& text, std::span<const double> advances,
                          std::uint32_t options, const std::optional<QRectF>& rectangle) {
  // Bit 2 of the options fills the rectangle with the background colour; bit 1 of the text
  // alignment makes the text start at, and advance, the current position.
  constexpr std::uint32_t kOpaque = 2;
  constexpr std::uint32_t kUpdateCp = 1;
  if (Skips()) return;
  const QTransform t = LogicalToTarget();
  const bool updateCp = (state_.textAlign & kUpdateCp) != 0;
  // When the current position is used, the point given in the call is ignored.
  const QPointF origin = t.map(updateCp ? state_.position : logical);
  if (!Reasonable(QRectF(origin, origin))) return;
  // The opaque rectangle is filled even when the text is empty or fonts are unavailable.
  if (rectangle && (options & kOpaque) != 0) {
    const QRectF r = t.mapRect(rectangle->normalized());
    if (Reasonable(r) && Afford(budget_.AreaWork(r))) {
      Clipped(r.toAlignedRect(), [&] { painter_.fillRect(r, ToQColor(state_.backColour)); });
      painted_ = true;
    }
  }
  if (text.isEmpty() || !FontEngineAvailable()) return;
  InstallFontSubstitutions();
  // Lengths of the transformed unit axes. A record's advances are scaled by scaleX and the font
  // height by scaleY.
  const double scaleY = std::hypot(t.m21(), t.m22());
  const double scaleX = std::hypot(t.m11(), t.m12());
  const double logicalHeight = state_.font.height == 0 ? 12.0 : std::abs(state_.font.height);
  // A height of 0 counts as 12 logical units. A height of -16 with scaleY 0.5 gives 8 pixels.
  const double pixels = logicalHeight * scaleY;
  if (!std::isfinite(pixels)) return;
  const QFont& font = TargetFont(pixels);
  const QFontMetricsF metrics(font);

  std::vector<double> offsets;  // pen position of each character, pixels along the baseline
  offsets.reserve(static_cast<std::size_t>(text.size()) + 1);
  double x = 0;
  double glyphs = 0;  // the width of every glyph, wherever it goes
  double widest = 0;
  double leftmost = 0, rightmost = 0;  // of the pen positions
  for (qsizetype i = 0; i < text.size(); ++i) {
    offsets.push_back(x);
    const double own = metrics.horizontalAdvance(text[i]);
    // A record advance wins over the glyph's own advance. Advances may be negative, hence leftmost
    // and rightmost.
    x += static_cast<std::size_t>(i) < advances.size() ? advances[static_cast<std::size_t>(i)] * scaleX : own;
    // Every glyph counts at least one pixel wide for the work estimate.
    glyphs += std::max(own, 1.0);
    widest = std::max(widest, own);
    leftmost = std::min(leftmost, x), rightmost = std::max(rightmost, x);
  }
  const double width = x;
  const std::uint32_t horizontal = state_.textAlign & 6;
  // For a width of 100, the centre value 6 shifts by -50, the right value 2 by -100, and anything
  // else by 0.
  const double shiftX = horizontal == 6 ? -width / 2 : horizontal == 2 ? -width : 0;
  const std::uint32_t vertical = state_.textAlign & 24;
  // Baseline alignment (24) leaves y as it is, bottom (8) lifts by the descent, and top (0) lowers
  // by the ascent.
  const double shiftY = vertical == 24 ? 0 : vertical == 8 ? -metrics.descent() : metrics.ascent();
  // The glyphs cover their boxes, the background the line.
  const double line = metrics.ascent() + metrics.descent();
  // The line background is skipped when an opaque rectangle was already filled.
  const bool background = state_.opaqueBack && !(rectangle && (options & kOpaque) != 0);
  // Glyph work is capped at one destination area per character.
  const std::int64_t glyphWork = WorkBudget::Capped(glyphs * line, text.size() * DestArea());
  if (!Afford(glyphWork + (background ? WorkBudget::Capped(std::abs(width) * line, DestArea()) : 0))) return;
  const bool flipped = t.m22() < 0;
  // Escapement is in tenths of a degree counter-clockwise. Qt rotates clockwise in a y-down space,
  // so the angle is negated unless the mapping already flips y. 900 without a flip rotates by -90.
  const double angle = (flipped ? 1 : -1) * state_.font.escapement / 10.0;
  // Every pen position and a glyph beyond, and room around the line for
  // slanted glyphs, underline and strike-out.
  const double room = 2 * line + widest;
  const QRectF lineBox(shiftX + leftmost - room, shiftY - metrics.ascent() - room, rightmost - leftmost + 2 * room,
                       line + 2 * room);
  const QRectF textBox = QTransform::fromTranslate(origin.x(), origin.y()).rotate(angle).mapRect(lineBox);
  // When the rotated box is unreasonable, the whole destination is the area.
  Clipped(Reasonable(textBox) ? textBox.toAlignedRect() : dest_, [&] {
    painter_.save();
    painter_.translate(origin);
    painter_.rotate(angle);
    painter_.setFont(font);
    if (background) {
      painter_.fillRect(QRectF(shiftX, shiftY - metrics.ascent(), width, metrics.ascent() + metrics.descent()),
                        ToQColor(state_.backColour));
    }
    painter_.setPen(ToQColor(state_.textColour));
    // Glyph backgrounds are off because the line background was already filled.
    painter_.setBackgroundMode(Qt::TransparentMode);
    // Without advances Qt lays out the string itself; with them, each character is drawn at its
    // own offset.
    if (advances.empty()) {
      painter_.drawText(QPointF(shiftX, shiftY), text);
    } else {
      for (qsizetype i = 0; i < text.size(); ++i) {
        painter_.drawText(QPointF(shiftX + offsets[static_cast<std::size_t>(i)], shiftY), QString(text[i]));
      }
    }
    painter_.restore();
  });
  painted_ = true;
  // The new current position is the end of the text along the unrotated baseline, mapped back to
  // logical units.
  if (updateCp) state_.position = t.inverted().map(origin + QPointF(width, 0));
}

// row fills one output row at a time into an image of at most kComputedRows rows, which is drawn
// after every kComputedRows rows and after the last. For 150 rows, bands of 64, 64 and 22 rows are
// drawn at offsets 0, 64 and 128.
template <class Row>
void MetafileCanvas::PaintRows(const QRect& visible, Row row) {
  // If the band image cannot be allocated, nothing is drawn and painted_ is not set.
  QImage image(visible.width(), std::min(visible.height(), kComputedRows), QImage::Format_ARGB32);
  if (image.isNull()) return;
  Clipped(visible, [&] {
    for (int y = 0; y < visible.height(); ++y) {
      const int imageRow = y % kComputedRows;
      row(y, std::span<QRgb>(reinterpret_cast<QRgb*>(image.scanLine(imageRow)), static_cast<std::size_t>(visible.width())));
      if (imageRow == kComputedRows - 1 || y == visible.height() - 1) {
        painter_.drawImage(QPoint(visible.x(), visible.y() + y - imageRow), image, QRect(0, 0, visible.width(), imageRow + 1));
      }
    }
  });
  painted_ = true;
}

void MetafileCanvas::Blit(const MetafileDib& source, const SignedRect& sourceRect, const QRectF& destLogical,
                          std::uint32_t rop) {
  // Bits 16 to 23 of rop are the ternary code used by TernaryRop.
  const auto code = static_cast<std::uint8_t>(rop >> 16);
  if (Skips() || code == 0xAA) return;  // 0xAA leaves the target as it is
  const QTransform t = LogicalToTarget();
  const QPointF p0 = t.map(destLogical.topLeft());
  const QPointF p1 = t.map(destLogical.bottomRight());
  // The left side takes the code bits where the source is 1 and the right side those where it is
  // 0; if they match, the source cannot affect the result. 0xF0 matches and goes to PatternBlit,
  // while 0xCC does not.
  const bool usesSource = ((code >> 2) & 0x33) != (code & 0x33);
  if (!usesSource) {
    PatternBlit(QRectF(p0, p1).normalized(), code);
    return;
  }
  if (source.IsNull() || !Reasonable(QRectF(p0, p1).normalized())) return;
  // Corners are rounded separately: 10.4 to 20.6 becomes pixels 10 to 21, a width of 11.
  const SignedRect d = SignedRect::From(CornerPixel(p0.x()), CornerPixel(p0.y()),
                                        CornerPixel(p1.x()) - CornerPixel(p0.x()), CornerPixel(p1.y()) - CornerPixel(p0.y()));
  const SignedRect& s = sourceRect;
  if (d.width == 0 || d.height == 0 || s.width == 0 || s.height == 0) return;
  // The stretch as the drawing layer works it out: the destination pixels
  // that take a source pixel, and the source pixels each takes; a source
  // wholly outside its bitmap leaves no pixel to visit.
  const StretchKernel kernel = KernelFor(state_.stretchMode, s.width, s.height, d.width, d.height);
  // An axis is reversed only when exactly one of the destination and source rectangles is
  // mirrored.
  AxisMap xs(StretchAxis(s.width, d.width, d.mirrorX != s.mirrorX, StretchAxis::Direction::Horizontal), kernel, d.left,
             d.width, dest_.left(), std::int64_t{dest_.right()} + 1, s.left, source.ColumnLimit());
  if (xs.Empty()) return;
  AxisMap ys(StretchAxis(s.height, d.height, d.mirrorY != s.mirrorY, StretchAxis::Direction::Vertical), kernel, d.top,
             d.height, dest_.top(), std::int64_t{dest_.bottom()} + 1, s.top, source.Height());
  if (ys.Empty()) return;
  const QRect visible(static_cast<int>(xs.Begin()), static_cast<int>(ys.Begin()), static_cast<int>(xs.Size()),
                      static_cast<int>(ys.Size()));
  // Both the per-pixel raster work and the decoding of the sampled source pixels must be
  // affordable before anything is decoded.
  if (!Afford(WorkBudget::kRasterOpPixelWork * visible.width() * visible.height())) return;
  if (!Afford(MetafileDibSampler::Work(source, xs.SourceCount(), ys.SourceCount()))) return;
  std::vector<std::int32_t> columns = xs.Sources();
  std::vector<std::int32_t> rows = ys.Sources();
  // Source indices are turned into the places that the sampler and the combiner's row lookups use.
  xs.ToPlaces(columns);
  ys.ToPlaces(rows);
  const std::size_t sampledColumns = columns.size();
  MetafileDibSampler sampler(source, std::move(columns), std::move(rows));
  SampledRows sampled{sampler, std::vector<std::uint32_t>(sampledColumns, 0)};
  StretchCombiner combiner(kernel, xs);
  std::vector<std::uint32_t> words(xs.Size());
  // The pattern operand is the brush colour as a pixel value.
  const auto pattern = static_cast<std::uint32_t>(PixelFromColour(state_.brush.colour));
  constexpr std::uint8_t kSourceCopy = 0xCC;
  PaintRows(visible, [&](int y, std::span<QRgb> out) {
    // Rows go to the scratch image in bands after they are computed, so
    // this row is still as it was before the call.
    const auto* dest = reinterpret_cast<const QRgb*>(scratch_.constScanLine(visible.y() - dest_.y() + y)) +
                       (visible.x() - dest_.x());
    // Starting from the current row, any pixel left alone below is written back unchanged.
    std::copy(dest, dest + visible.width(), out.begin());
    const auto j = static_cast<std::size_t>(y);
    // A row that no source row reaches is written back unchanged.
    if (!ys.Has(j)) return;
    std::fill(words.begin(), words.end(), 0);
    combiner.Row(ys.First(j), ys.Last(j), sampled, words.data());
    for (std::size_t x = 0; x < words.size(); ++x) {
      // A pixel that no source pixel reaches, or only pixels that a
      // run-length bitmap skips (transparent), stays as it was.
      if (!xs.Has(x) || (words[x] >> 24) == 0) continue;
      // Source copy takes the sampled word directly; other codes combine pattern, source and
      // current pixel. The result is made opaque so Finish copies it.
      const std::uint32_t word = code == kSourceCopy ? words[x] : TernaryRop(code, pattern, words[x], dest[x]);
      out[x] = (word & 0xFFFFFF) | 0xFF000000u;
    }
  });
}

void MetafileCanvas::PatternBlit(const QRectF& span, std::uint8_t code) {
  // A span thinner than half a pixel on either axis paints nothing. The source operand is 0 for
  // every pixel.
  if (!Reasonable(span) || span.width() < 0.5 || span.height() < 0.5) return;
  const QRect visible = span.toAlignedRect().intersected(dest_);
  if (visible.isEmpty() || !Afford(WorkBudget::kRasterOpPixelWork * visible.width() * visible.height())) return;
  const auto pattern = static_cast<std::uint32_t>(PixelFromColour(state_.brush.colour));
  PaintRows(visible, [&](int y, std::span<QRgb> out) {
    const auto* dest = reinterpret_cast<const QRgb*>(scratch_.constScanLine(visible.y() - dest_.y() + y)) +
                       (visible.x() - dest_.x());
    for (int x = 0; x < visible.width(); ++x) {
      const std::uint32_t word = TernaryRop(code, pattern, 0, dest[x]);
      out[static_cast<std::size_t>(x)] = (word & 0xFFFFFF) | 0xFF000000u;
    }
  });
}

// shade is called at each pixel centre in target coordinates. A returned value with alpha 0 leaves
// the pixel as it was when drawn over the scratch image.
template <class Shade>
void MetafileCanvas::PaintShaded(const QRectF& box, Shade shade) {
  if (!Reasonable(box)) return;
  const QRect visible = box.toAlignedRect().intersected(dest_);
  if (visible.isEmpty() || !Afford(WorkBudget::kShadedPixelWork * visible.width() * visible.height())) return;
  PaintRows(visible, [&](int y, std::span<QRgb> out) {
    for (int x = 0; x < visible.width(); ++x) {
      out[static_cast<std::size_t>(x)] = shade(visible.x() + x + 0.5, visible.y() + y + 0.5);
    }
  });
}

// The shade is computed once per column for a horizontal ramp, or once per row for a vertical one,
// then repeated across the band.
template <class Shade>
void MetafileCanvas::PaintRamp(const QRectF& box, bool horizontal, Shade shade) {
  if (!Reasonable(box)) return;
  const QRect visible = box.toAlignedRect().intersected(dest_);
  if (visible.isEmpty() || !Afford(WorkBudget::kRampPixelWork * visible.width() * visible.height())) return;
  // The colour of each column (or row), computed once.
  std::vector<QRgb> ramp(static_cast<std::size_t>(horizontal ? visible.width() : visible.height()));
  for (std::size_t i = 0; i < ramp.size(); ++i) {
    ramp[i] = shade((horizontal ? visible.x() : visible.y()) + static_cast<double>(i) + 0.5);
  }
  PaintRows(visible, [&](int y, std::span<QRgb> out) {
    if (horizontal) {
      std::copy(ramp.begin(), ramp.end(), out.begin());
    } else {
      std::fill(out.begin(), out.end(), ramp[static_cast<std::size_t>(y)]);
    }
  });
}

// Mode 2 reads triangles of three vertex indices. Other modes read rectangles from two vertices,
// with mode 0 ramping along x and the rest along y.
void MetafileCanvas::GradientFill(std::span<const GradientVertex> vertices,
                                  std::span<const std::array<std::uint32_t, 3>> items, std::uint32_t mode) {
  if (Skips()) return;
  const QTransform t = LogicalToTarget();
  const auto mix = [](Colour a, Colour b, Colour c, double wa, double wb, double wc) {
    const auto channel = [&](std::uint8_t (*of)(Colour)) {
      return std::clamp(static_cast<int>(std::lround(of(a) * wa + of(b) * wb + of(c) * wc)), 0, 255);
    };
    return qRgb(channel(RedOf), channel(GreenOf), channel(BlueOf));
  };
  for (const auto& item : items) {
    const std::size_t count = mode == 2 ? 3 : 2;
    // An item with any vertex index out of range is skipped.
    if (std::any_of(item.begin(), item.begin() + count, [&](std::uint32_t i) { return i >= vertices.size(); })) continue;
    const GradientVertex& a = vertices[item[0]];
    const GradientVertex& b = vertices[item[1]];
    const QPointF pa = t.map(a.point), pb = t.map(b.point);
    if (mode == 2) {
      const GradientVertex& c = vertices[item[2]];
      const QPointF pc = t.map(c.point);
      // Twice the signed area of the triangle. A zero or non-finite value means a degenerate
      // triangle, which is skipped.
      const double area = (pb.x() - pa.x()) * (pc.y() - pa.y()) - (pc.x() - pa.x()) * (pb.y() - pa.y());
      if (area == 0 || !std::isfinite(area)) continue;
      const QRectF box = QPolygonF({pa, pb, pc}).boundingRect();
      PaintShaded(box, [&](double x, double y) -> QRgb {
        // Barycentric weights: at pa, wb and wc are 0 and wa is 1.
        const double wb = ((x - pa.x()) * (pc.y() - pa.y()) - (pc.x() - pa.x()) * (y - pa.y())) / area;
        const double wc = ((pb.x() - pa.x()) * (y - pa.y()) - (x - pa.x()) * (pb.y() - pa.y())) / area;
        const double wa = 1 - wb - wc;
        // Pixels outside the triangle return 0, which is fully transparent, so they keep their
        // colour.
        if (wa < 0 || wb < 0 || wc < 0) return 0;
        return mix(a.colour, b.colour, c.colour, wa, wb, wc);
      });
    } else {
      const QRectF box = QRectF(pa, pb).normalized();
      const bool horizontal = mode == 0;
      const double from = horizontal ? pa.x() : pa.y();
      const double span = horizontal ? pb.x() - pa.x() : pb.y() - pa.y();
      if (span == 0) continue;
      PaintRamp(box, horizontal, [&](double at) -> QRgb {
        // The colour goes from vertex a to vertex b whichever lies further left; pixels beyond
        // either end take that end's colour.
        const double f = std::clamp((at - from) / span, 0.0, 1.0);
        return mix(a.colour, b.colour, 0, 1 - f, f, 0);
      });
    }
  }
}

// The rectangles are already in device pixels, so only deviceToTarget_ applies. A rectangle
// mapping to unreasonable coordinates is dropped.
std::optional<BandRegion> MetafileCanvas::DeviceToTargetRegion(std::span<const QRect> deviceRects) {
  std::vector<QRect> target;
  target.reserve(deviceRects.size());
  for (const QRect& r : deviceRects) {
    const QRectF mapped = deviceToTarget_.mapRect(QRectF(r));
    if (Reasonable(mapped)) target.push_back(mapped.toAlignedRect());
  }
  return Charged([&](BandRegion::Meter& meter) { return BandRegion::FromRects(target, meter); });
}

template <class Combine>
void MetafileCanvas::CombineWithClip(Combine combine) {
  // No clip counts as the whole destination.
  const BandRegion base = state_.clip ? *state_.clip : BandRegion(dest_);
  std::optional<BandRegion> combined = Charged([&](BandRegion::Meter& meter) { return combine(base, meter); });
  if (combined) state_.clip = std::move(*combined);
}

void MetafileCanvas::CombineTargetClip(const BandRegion& region, std::uint32_t mode) {
  // The modes are those of RegionCombine, And 1 to Copy 5.
  if (mode < 1 || mode > 5) return;
  // Copy replaces the clip outright, with no charge.
  const auto op = static_cast<RegionCombine>(mode);
  if (op == RegionCombine::Copy) {
    state_.clip = region;
    return;
  }
  CombineWithClip(
      [&](const BandRegion& base, BandRegion::Meter& meter) { return BandRegion::Combine(base, region, op, meter); });
}

void MetafileCanvas::CombineTargetClip(const QRectF& logical, RegionCombine op) {
  // Under rotation the mapped bounding box is larger than the rectangle itself.
  const QRectF r = LogicalToTarget().mapRect(logical.normalized());
  if (!Reasonable(r)) return;
  CombineWithClip(
      [&](const BandRegion& base, BandRegion::Meter& meter) { return BandRegion::CombineRect(base, r.toRect(), op, meter); });
}

void MetafileCanvas::IntersectClip(const QRectF& logical) { CombineTargetClip(logical, RegionCombine::And); }

void MetafileCanvas::ExcludeClip(const QRectF& logical) { CombineTargetClip(logical, RegionCombine::Diff); }

void MetafileCanvas::CombineClip(std::span<const QRect> deviceRects, std::uint32_t mode) {
  const std::optional<BandRegion> region = DeviceToTargetRegion(deviceRects);
  if (region) CombineTargetClip(*region, mode);
}

// With no clip, PrepareClip turns painter clipping off.
void MetafileCanvas::ResetClip() { state_.clip.reset(); }

// Fills with the brush given, not the state brush. Work is counted over the region's rectangles
// before it is cut to the clip.
void MetafileCanvas::FillRegion(std::span<const QRect> deviceRects, const MetafileBrush& brush) {
  if (Skips() || brush.style == 1) return;
  std::optional<BandRegion> region = DeviceToTargetRegion(deviceRects);
  if (!region) return;
  std::int64_t work = 0;
  for (const QRect& r : region->Rects()) work += budget_.AreaWork(r);
  if (!Afford(work * BrushPixelWork(brush))) return;
  // The region's rectangles within the clip are filled, with no clip.
  if (state_.clip) {
    region = Charged([&](BandRegion::Meter& meter) {
      return BandRegion::Combine(*region, *state_.clip, BandRegion::Op::And, meter);
    });
    if (!region) return;
  }
  // Called only for the background mode and colour that hatch brushes use.
  PrepareClip();
  painter_.setClipping(false);
  const QBrush qbrush = TargetBrush(brush);
  for (const QRect& r : region->Rects()) painter_.fillRect(r, qbrush);
  painted_ = true;
}

void MetafileCanvas::Finish() {
  if (finished_ || !painter_.isActive()) return;
  // Ending the painter makes Skips true, so later operations do nothing.
  finished_ = true;
  painter_.end();
  for (int y = 0; y < dest_.height(); ++y) {
    const auto row = target_.Row(dest_.y() + y);
    const auto* in = reinterpret_cast<const QRgb*>(scratch_.constScanLine(y));
    for (int x = 0; x < dest_.width(); ++x) {
      // Only pixels painted opaque go back, with the fourth byte set to 0; all others keep the
      // target's bytes.
      if (qAlpha(in[x]) != 255) continue;
      auto* p = row.data() + static_cast<std::size_t>(dest_.x() + x) * 4;
      p[0] = static_cast<std::uint8_t>(qBlue(in[x]));
      p[1] = static_cast<std::uint8_t>(qGreen(in[x]));
      p[2] = static_cast<std::uint8_t>(qRed(in[x]));
      p[3] = 0;
    }
  }
}

}  // namespace wl::gdi
