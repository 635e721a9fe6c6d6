#pragma once
#include <QAbstractScrollArea>
#include <QTimer>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace wl::ui {

// An unsorted list box of text lines, one line per item, all of one height.
//
// Adding a line costs the same however long the list is: the text goes to
// the end of a block of lines (blocks are never moved or grown into a new
// copy, so a long list is not copied as it grows), its width is measured
// once, and the scroll bars and the picture are brought up to date once per
// turn of the event loop for all the lines added in it. Only the lines in
// view are ever drawn.
class ListBox final : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit ListBox(QWidget* parent = nullptr);

  void AddItem(std::string_view text);
  void Clear();
  int ListCount() const { return count_; }
  // The line's text; empty for an index outside the list.
  std::string List(int index) const;
  // The selected line, -1 for none.
  int ListIndex() const { return current_; }
  // Selects the line (-1: none) and scrolls it into view; raises no signal.
  void SetListIndex(int index);
  // Lines keep the order they were added in.
  bool Sorted() const { return false; }

  // Where the line is drawn, in the viewport's coordinates.
  QRect ItemRect(int index) const;
  int LineHeight() const { return lineHeight_; }

 signals:
  // The user chose the line (mouse or keys).
  void listIndexChanged(int index);
  // The user double-clicked the line.
  void doubleClicked(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  std::string_view Text(int index) const;
  int IndexAt(QPoint point) const;
  int VisibleLines() const;
  void ChooseByUser(int index);
  void ScrollIntoView(int index);
  void ScheduleRefresh();
  void Refresh();

  // kBlockLines lines, their texts one after the other.
  struct Block {
    std::string text;
    std::vector<std::size_t> ends;  // end of each line in text
  };
  static constexpr int kBlockLines = 1024;

  std::vector<Block> blocks_;
  int count_ = 0;
  int current_ = -1;
  int widest_ = 0;                    // widest line, in pixels
  int lineHeight_ = 1;
  QTimer refresh_;
};

}  // namespace wl::ui
