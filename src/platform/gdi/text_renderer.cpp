#include "platform/gdi/text_renderer.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "platform/gdi/raster.h"

namespace wl::gdi {

namespace {

// 96 dots per inch in the unit QImage keeps its resolution in.
constexpr int kDotsPerMeter96Dpi = 3780;
constexpr int kMaxPixelSize = 2048;
// Coverage at or above this counts as ink; with antialiasing off every
// glyph pixel is 0 or 255 anyway.
constexpr uchar kInkThreshold = 128;

QString ArialBlackFace() { return QStringLiteral("Arial Black"); }

}  // namespace

void InstallFontSubstitutions() {
  static std::once_flag once;
  std::call_once(once, [] {
    const QString uming = QStringLiteral("AR PL UMing TW");
    QFont::insertSubstitution(QString::fromUtf8("\xE7\xB4\xB0\xE6\x98\x8E\xE9\xAB\x94"), uming);              // 細明體
    QFont::insertSubstitution(QString::fromUtf8("\xE6\x96\xB0\xE7\xB4\xB0\xE6\x98\x8E\xE9\xAB\x94"), uming);  // 新細明體
    QFont::insertSubstitutions(ArialBlackFace(), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
  });
}

namespace {

bool FontEngineAvailable() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

int ClampedWeight(const StdFont& font, const QString& family) {
  if (family.compare(ArialBlackFace(), Qt::CaseInsensitive) == 0) return QFont::Black;
  int weight = font.Weight > 0 ? font.Weight : 400;  // 0: any weight, taken as normal
  if (font.Bold) weight = std::max(weight, 700);
  return std::clamp(weight, 1, 1000);
}

QFont ToQFont(const StdFont& font) {
  const QString family = QString::fromUtf8(font.Name.data(), static_cast<qsizetype>(font.Name.size()));
  QFont q(family);
  q.setPixelSize(PixelSizeForPoints(font.Size));
  q.setWeight(static_cast<QFont::Weight>(ClampedWeight(font, family)));
  q.setItalic(font.Italic);
  q.setUnderline(font.Underline);
  q.setStrikeOut(font.Strikethrough);
  // Plain glyphs as the platform draws these fonts: no antialiasing, no kerning.
  q.setStyleStrategy(QFont::NoAntialias);
  q.setKerning(false);
  return q;
}

const QImage& MeasuringDevice() {
  static const QImage device = [] {
    QImage image(1, 1, QImage::Format_Alpha8);
    image.setDotsPerMeterX(kDotsPerMeter96Dpi);
    image.setDotsPerMeterY(kDotsPerMeter96Dpi);
    return image;
  }();
  return device;
}

int ToPixel(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::nearbyint(std::clamp(v, -1.0e9, 1.0e9)));
}

// Line breaks are CR LF, CR or LF; they are plain bytes in UTF-8 text.
std::vector<std::string_view> SplitLines(std::string_view utf8) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] != '\r' && utf8[i] != '\n') continue;
    lines.push_back(utf8.substr(start, i - start));
    if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
    start = i + 1;
  }
  lines.push_back(utf8.substr(start));
  return lines;
}

qsizetype LineCount(std::string_view utf8) {
  qsizetype lines = 1;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '\n' || (utf8[i] == '\r' && (i + 1 == utf8.size() || utf8[i + 1] != '\n'))) ++lines;
  }
  return lines;
}

QString FromUtf8(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// A run of glyph pixels in one row, relative to the top-left corner of the
// line's cell.
struct InkRun {
  int dx = 0;
  int dy = 0;
  int length = 1;
};

// Paints the line with its cell's top-left corner at the origin into a
// coverage mask of area (in those coordinates) and reports every ink pixel.
template <class Sink>
void RenderInk(const QFont& font, int ascent, const QRect& area, const QString& line, Sink&& sink) {
  QImage mask(area.size(), QImage::Format_Alpha8);
  mask.setDotsPerMeterX(kDotsPerMeter96Dpi);
  mask.setDotsPerMeterY(kDotsPerMeter96Dpi);
  mask.fill(0);
  {
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(-area.x(), ascent - area.y()), line);
  }
  for (int row = 0; row < area.height(); ++row) {
    const uchar* coverage = mask.constScanLine(row);
    for (int col = 0; col < area.width(); ++col) {
      if (coverage[col] >= kInkThreshold) sink(area.x() + col, area.y() + row);
    }
  }
}

// Sets the ink pixels that fall inside the target.
class InkWriter {
 public:
  InkWriter(Bitmap& target, int x, int y, std::uint32_t word) : target_(target), x_(x), y_(y), word_(word) {}

  void operator()(int dx, int dy, int length = 1) {
    const qint64 px = static_cast<qint64>(x_) + dx;
    raster::FillSpan(target_, static_cast<qint64>(y_) + dy, px, px + length, word_);
  }

 private:
  Bitmap& target_;
  int x_;
  int y_;
  std::uint32_t word_;
};

// Adds an ink pixel to the runs, reported row by row from left to right.
void AddInk(std::vector<InkRun>& runs, int dx, int dy) {
  if (!runs.empty() && runs.back().dy == dy && runs.back().dx + runs.back().length == dx) {
    ++runs.back().length;
  } else {
    runs.push_back({dx, dy, 1});
  }
}

// The box, relative to the cell's top-left corner, that holds the runs.
QRect InkBounds(const std::vector<InkRun>& runs) {
  QRect bounds;
  for (const InkRun& run : runs) bounds |= QRect(run.dx, run.dy, run.length, 1);
  return bounds;
}

// Writes runs that all lie inside the target: no clipping per run, one row
// look-up per row of runs (they come row by row).
void WriteInsideRuns(Bitmap& target, const std::vector<InkRun>& runs, int x, int top, std::uint32_t word) {
  std::uint8_t* row = nullptr;
  int rowDy = 0;
  for (const InkRun& run : runs) {
    if (row == nullptr || run.dy != rowDy) {
      rowDy = run.dy;
      row = target.Row(top + rowDy).data();
    }
    raster::FillWords(row + static_cast<std::size_t>(x + run.dx) * 4, static_cast<std::size_t>(run.length), word);
  }
}

// Lines kept ready per font, and the largest mask a kept line may need.
constexpr std::size_t kKeptLines = 8;
constexpr qint64 kMaxKeptArea = qint64{1} << 20;

}  // namespace

// A font as the engine resolved it, with whole-pixel metrics rounded outwards
// like the platform's text metrics, so that the measured cell holds the
// glyphs, and the last lines measured or drawn in it.
struct TextRenderer::PreparedFont {
  struct Line {
    std::string utf8;
    QString text;
    int width = -1;  // not measured yet
    bool rendered = false;
    std::vector<InkRun> ink;
    QRect inkBounds;  // of the runs, empty without ink
  };

  explicit PreparedFont(const StdFont& source)
      : attributes(source), font(ToQFont(source)), metrics(font, &MeasuringDevice()) {
    ascent = static_cast<int>(std::ceil(metrics.ascent()));
    height = ascent + static_cast<int>(std::ceil(metrics.descent()));
    widest = std::max(static_cast<int>(std::ceil(metrics.maxWidth())), height);
  }

  // The area, relative to the cell's top-left corner, that the glyphs of a
  // line can reach: more than its advance, so that drawing needs no layout.
  QRect Reach(const QString& line) const {
    const qint64 width = (static_cast<qint64>(line.size()) + 2) * widest;
    return {-widest, -height / 2, static_cast<int>(std::min<qint64>(width, 1 << 24)), height * 2};
  }

  Line& Find(std::string_view utf8) {
    auto it = std::find_if(lines.begin(), lines.end(), [&](const Line& line) { return line.utf8 == utf8; });
    if (it == lines.end()) {
      if (lines.size() == kKeptLines) lines.pop_back();
      Line line;
      line.utf8 = std::string(utf8);
      line.text = FromUtf8(utf8);
      lines.insert(lines.begin(), std::move(line));
      return lines.front();
    }
    std::rotate(lines.begin(), it, it + 1);
    return lines.front();
  }

  int Width(std::string_view utf8) {
    Line& line = Find(utf8);
    if (line.width < 0) line.width = static_cast<int>(std::ceil(metrics.horizontalAdvance(line.text)));
    return line.width;
  }

  void Draw(Bitmap& target, std::string_view utf8, int x, int top, std::uint32_t word, bool keep) {
    InkWriter writer(target, x, top, word);
    if (keep) {
      Line& line = Find(utf8);
      const QRect reach = Reach(line.text);
      if (static_cast<qint64>(reach.width()) * reach.height() <= kMaxKeptArea) {
        if (!line.rendered) {
          RenderInk(font, ascent, reach, line.text, [&](int dx, int dy) { AddInk(line.ink, dx, dy); });
          line.inkBounds = InkBounds(line.ink);
          line.rendered = true;
        }
        if (QRect(0, 0, target.Width(), target.Height()).contains(line.inkBounds.translated(x, top))) {
          WriteInsideRuns(target, line.ink, x, top, word);
        } else {
          for (const InkRun& run : line.ink) writer(run.dx, run.dy, run.length);
        }
        return;
      }
    }
    // Not kept: render only the part inside the target.
    const QString text = FromUtf8(utf8);
    const QRect clip = Reach(text).intersected(QRect(-x, -top, target.Width(), target.Height()));
    if (!clip.isEmpty()) RenderInk(font, ascent, clip, text, [&](int dx, int dy) { writer(dx, dy); });
  }

  StdFont attributes;
  QFont font;
  QFontMetricsF metrics;
  int ascent = 0;
  int height = 0;
  int widest = 0;  // an upper bound of one character's ink width
  std::vector<Line> lines;  // most recently used first
};

TextRenderer::TextRenderer(bool keepLines) : keepLines_(keepLines) {}
TextRenderer::~TextRenderer() = default;

TextRenderer::PreparedFont* TextRenderer::Prepare(const StdFont& font) {
  if (!FontEngineAvailable()) return nullptr;
  if (prepared_ == nullptr || !(prepared_->attributes == font)) {
    InstallFontSubstitutions();
    prepared_ = std::make_unique<PreparedFont>(font);
  }
  return prepared_.get();
}

TextExtent TextRenderer::Measure(const StdFont& font, std::string_view utf8) {
  PreparedFont* prepared = Prepare(font);
  if (prepared == nullptr) return {};
  const std::vector<std::string_view> lines = SplitLines(utf8);
  int width = 0;
  for (const std::string_view line : lines) width = std::max(width, prepared->Width(line));
  return {static_cast<double>(width), static_cast<double>(prepared->height) * static_cast<double>(lines.size())};
}

double TextRenderer::Height(const StdFont& font, std::string_view utf8) {
  const PreparedFont* prepared = Prepare(font);
  if (prepared == nullptr) return 0;
  return static_cast<double>(prepared->height) * static_cast<double>(LineCount(utf8));
}

void TextRenderer::Draw(Bitmap& target, const StdFont& font, double x, double y, Colour colour, std::string_view utf8) {
  if (target.BitsPerPixel() != 32 || target.Width() < 1 || target.Height() < 1 || utf8.empty()) return;
  PreparedFont* prepared = Prepare(font);
  if (prepared == nullptr) return;
  const std::uint32_t word = PixelFromColour(colour, 0);
  const int left = ToPixel(x);
  qint64 top = ToPixel(y);
  for (const std::string_view line : SplitLines(utf8)) {
    if (top > target.Height() + prepared->height) break;
    if (!line.empty() && top + 2 * prepared->height >= 0) {
      prepared->Draw(target, line, left, static_cast<int>(top), word, keepLines_);
    }
    top += prepared->height;
  }
}

int PixelSizeForPoints(double points) {
  if (!std::isfinite(points)) return 1;
  const double pixels = std::round(points * 4.0 / 3.0);
  return static_cast<int>(std::clamp(pixels, 1.0, static_cast<double>(kMaxPixelSize)));
}

TextExtent MeasureText(const StdFont& font, std::string_view utf8) {
  return TextRenderer(false).Measure(font, utf8);
}

void DrawTextAt(Bitmap& target, const StdFont& font, double x, double y, Colour colour, std::string_view utf8) {
  TextRenderer(false).Draw(target, font, x, y, colour, utf8);
}

std::string ResolvedFamily(const StdFont& font) {
  if (!FontEngineAvailable()) return {};
  InstallFontSubstitutions();
  const QFontInfo info(ToQFont(font));
  return info.family().toStdString();
}

void ResolveFontFamilies(const std::vector<std::string>& families) {
  if (!FontEngineAvailable()) return;
  InstallFontSubstitutions();
  const auto resolve = [](const QFont& font) {
    const QFontMetricsF metrics(font, &MeasuringDevice());
    (void)metrics.ascent();
    (void)metrics.horizontalAdvance(QStringLiteral("A"));
  };
  for (const std::string& family : families) resolve(QFont(FromUtf8(family)));
  resolve(QGuiApplication::font());
}

}  // namespace wl::gdi
