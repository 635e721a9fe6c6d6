/*
 * Keeps an append-only list of text lines in blocks of kBlockLines, each block one string with the
 * end offset of every line. AddItem and Clear change the data and the widest width, then
 * ScheduleRefresh starts a zero-interval single-shot timer. All the changes made within one turn
 * of the event loop therefore get a single Refresh, which sets the scroll ranges and repaints. The
 * vertical scroll bar counts lines and the horizontal one pixels, and ItemRect, IndexAt and
 * paintEvent derive positions from both. User input selects through ChooseByUser, which emits
 * listIndexChanged, while SetListIndex stays silent.
 */
#include "platform/ui/list_box.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <algorithm>

namespace wl::ui {
namespace {

constexpr int kTextMargin = 2;  // between the frame and the text, in pixels
constexpr int kLinePadding = 2;  // added to the font's height

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

ListBox::ListBox(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Recomputed in changeEvent when the font changes.
  lineHeight_ = fontMetrics().height() + kLinePadding;
  refresh_.setSingleShot(true);
  // Zero interval: the timer fires on the next turn of the event loop.
  refresh_.setInterval(0);
  connect(&refresh_, &QTimer::timeout, this, [this] { Refresh(); });
}

void ListBox::AddItem(std::string_view text) {
  // A new block opens every kBlockLines lines: the item added at count_ 1024 starts block 1. Its
  // text is reserved from the first line's length plus 4 bytes per line.
  if (count_ % kBlockLines == 0) {
    Block& block = blocks_.emplace_back();
    block.text.reserve(kBlockLines * (text.size() + 4));
    block.ends.reserve(kBlockLines);
  }
  Block& block = blocks_.back();
  block.text.append(text);
  block.ends.push_back(block.text.size());
  ++count_;
  // Measured once per line; widest_ only grows until Clear or a font change.
  widest_ = std::max(widest_, fontMetrics().horizontalAdvance(ToQString(text)));
  ScheduleRefresh();
}

void ListBox::Clear() {
  // Assigning a fresh vector releases the blocks' storage, which clear() would keep.
  blocks_ = std::vector<Block>();
  count_ = 0;
  current_ = -1;
  widest_ = 0;
  ScheduleRefresh();
}

std::string_view ListBox::Text(int index) const {
  if (index < 0 || index >= ListCount()) return {};
  const Block& block = blocks_[static_cast<std::size_t>(index / kBlockLines)];
  const auto line = static_cast<std::size_t>(index % kBlockLines);
  const std::size_t begin = line == 0 ? 0 : block.ends[line - 1];
  return std::string_view(block.text).substr(begin, block.ends[line] - begin);
}

std::string ListBox::List(int index) const { return std::string(Text(index)); }

void ListBox::SetListIndex(int index) {
  // Out-of-range indexes are ignored; -1 clears the selection and ScrollIntoView then does
  // nothing.
  if (index < -1 || index >= ListCount()) return;
  if (index != current_) {
    current_ = index;
    viewport()->update();
  }
  ScrollIntoView(index);
}

QRect ListBox::ItemRect(int index) const {
  // The vertical value is the first line in view: value 10, index 12, height 16 gives top 32. The
  // row is at least as wide as the viewport, so the highlight fills it.
  const int top = (index - verticalScrollBar()->value()) * lineHeight_;
  return QRect(-horizontalScrollBar()->value(), top, std::max(viewport()->width(), widest_ + 2 * kTextMargin),
               lineHeight_);
}

int ListBox::IndexAt(QPoint point) const {
  if (point.y() < 0 || point.y() >= viewport()->height()) return -1;
  const int index = verticalScrollBar()->value() + point.y() / lineHeight_;
  return index < ListCount() ? index : -1;
}

// At least 1 keeps page steps and scrolling working in a viewport shorter than a line.
int ListBox::VisibleLines() const { return std::max(1, viewport()->height() / lineHeight_); }

void ListBox::ScrollIntoView(int index) {
  if (index < 0) return;
  QScrollBar* bar = verticalScrollBar();
  int target = bar->value();
  if (index < target) {
    target = index;
  } else if (index >= target + VisibleLines()) {
    // Value 0 with 10 lines in view and index 15 gives target 6, which puts the line last in view.
    target = index - VisibleLines() + 1;
  }
  if (target == bar->value()) return;
  // The range may lag behind the lines added in this turn of the event loop.
  if (target > bar->maximum()) Refresh();
  bar->setValue(target);
}

void ListBox::ChooseByUser(int index) {
  // Choosing the selected line again, or a point below the lines, emits nothing.
  if (index < 0 || index >= ListCount() || index == current_) return;
  SetListIndex(index);
  emit listIndexChanged(index);
}

void ListBox::ScheduleRefresh() {
  if (!refresh_.isActive()) refresh_.start();
}

// Once for all the lines added since the last time: the scroll ranges and
// a repaint, which draws only the lines in view.
void ListBox::Refresh() {
  // A direct call makes any pending timed refresh redundant.
  refresh_.stop();
  QScrollBar* vertical = verticalScrollBar();
  // With 100 lines and 10 in view the range is 0 to 90.
  vertical->setRange(0, std::max(0, ListCount() - VisibleLines()));
  vertical->setPageStep(VisibleLines());
  vertical->setSingleStep(1);
  QScrollBar* horizontal = horizontalScrollBar();
  horizontal->setRange(0, std::max(0, widest_ + 2 * kTextMargin - viewport()->width()));
  horizontal->setPageStep(viewport()->width());
  horizontal->setSingleStep(std::max(1, fontMetrics().averageCharWidth()));
  viewport()->update();
}

void ListBox::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.setFont(font());
  const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
  const int first = verticalScrollBar()->value();
  // Goes one past the last full line so a partly visible line at the bottom is drawn too.
  const int last = std::min(ListCount() - 1, first + VisibleLines());
  // Half the padding above the ascent centres the text in its row.
  const int ascent = fontMetrics().ascent() + kLinePadding / 2;
  for (int index = first; index <= last; ++index) {
    const QRect line = ItemRect(index);
    const bool selected = index == current_;
    if (selected) painter.fillRect(line, palette().brush(group, QPalette::Highlight));
    painter.setPen(palette().color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    painter.drawText(line.left() + kTextMargin, line.top() + ascent, ToQString(Text(index)));
    if (selected && hasFocus()) {
      QStyleOptionFocusRect focus;
      focus.initFrom(this);
      focus.rect = line;
      focus.backgroundColor = palette().color(group, QPalette::Highlight);
      style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
  }
}

void ListBox::mousePressEvent(QMouseEvent* event) { ChooseByUser(IndexAt(event->position().toPoint())); }

void ListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  const int index = IndexAt(event->position().toPoint());
  if (index < 0) return;
  ChooseByUser(index);
  emit doubleClicked(index);
}

void ListBox::keyPressEvent(QKeyEvent* event) {
  const int count = ListCount();
  if (count == 0) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  const int from = std::max(current_, 0);
  int to = -1;
  switch (event->key()) {
    case Qt::Key_Up: to = current_ < 0 ? 0 : from - 1; break;
    case Qt::Key_Down: to = current_ < 0 ? 0 : from + 1; break;
    case Qt::Key_PageUp: to = from - VisibleLines(); break;
    case Qt::Key_PageDown: to = from + VisibleLines(); break;
    case Qt::Key_Home: to = 0; break;
    case Qt::Key_End: to = count - 1; break;
    default:
      QAbstractScrollArea::keyPressEvent(event);
      return;
  }
  ChooseByUser(std::clamp(to, 0, count - 1));
}

void ListBox::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // After the base class resizes the viewport, the number of lines in view and the scroll ranges
  // change.
  Refresh();
}

void ListBox::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    lineHeight_ = fontMetrics().height() + kLinePadding;
    widest_ = 0;
    // A font change remeasures every line, which costs time in proportion to the list's length.
    for (int index = 0; index < ListCount(); ++index) {
      widest_ = std::max(widest_, fontMetrics().horizontalAdvance(ToQString(Text(index))));
    }
    Refresh();
  }
}

// Scrolling moves no pixels; the next paint reads the new bar values.
void ListBox::scrollContentsBy(int, int) { viewport()->update(); }

}  // namespace wl::ui
