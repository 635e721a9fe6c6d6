// The list box: lines in the order added, selection by the program (quiet)
// and by the user (mouse and keys, signalled), scrolling a chosen line into
// view, and drawing what is in view.
#include "platform/ui/list_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <string>

namespace wl::ui {
namespace {

std::string Numbered(int n) { return "line " + std::to_string(n) + " | " + std::string(static_cast<std::size_t>(n % 7), 'x'); }

class ListBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list.resize(300, 200);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  }
  void Fill(int count) {
    for (int i = 0; i < count; ++i) list.AddItem(Numbered(i));
    QCoreApplication::processEvents();
  }
  int LinesInView() const { return list.viewport()->height() / list.LineHeight(); }

  ListBox list;
};

TEST_F(ListBoxTest, LinesKeepTheirOrderAndTextAndClearEmptiesTheList) {
  EXPECT_EQ(list.ListCount(), 0);
  EXPECT_EQ(list.ListIndex(), -1);
  EXPECT_FALSE(list.Sorted());
  list.AddItem("");
  list.AddItem("192.168.001.010     |     255.255.255.000     |     00 1A 2B 03 04 05");
  list.AddItem("b");
  list.AddItem("a");
  list.AddItem("細明體");
  EXPECT_EQ(list.ListCount(), 5);  // counted at once, before the list is redrawn
  EXPECT_EQ(list.List(0), "");
  EXPECT_EQ(list.List(1), "192.168.001.010     |     255.255.255.000     |     00 1A 2B 03 04 05");
  EXPECT_EQ(list.List(2), "b");
  EXPECT_EQ(list.List(3), "a");
  EXPECT_EQ(list.List(4), "細明體");
  EXPECT_EQ(list.List(5), "");
  EXPECT_EQ(list.List(-1), "");
  list.SetListIndex(3);
  list.Clear();
  EXPECT_EQ(list.ListCount(), 0);
  EXPECT_EQ(list.ListIndex(), -1);
  list.AddItem("again");
  EXPECT_EQ(list.List(0), "again");
}

TEST_F(ListBoxTest, HundredThousandLinesAreAllKept) {
  constexpr int kLines = 100000;
  Fill(kLines);
  ASSERT_EQ(list.ListCount(), kLines);
  for (int i = 0; i < kLines; i += 997) ASSERT_EQ(list.List(i), Numbered(i)) << i;
  EXPECT_EQ(list.List(kLines - 1), Numbered(kLines - 1));
  EXPECT_EQ(list.verticalScrollBar()->maximum(), kLines - LinesInView());
}

// The program's selection raises nothing and brings the line into view, even
// a line added in the same turn of the event loop.
TEST_F(ListBoxTest, ProgramSelectionIsQuietAndScrollsTheLineIntoView) {
  QSignalSpy chosen(&list, &ListBox::listIndexChanged);
  Fill(50);
  for (int i = 50; i < 80; ++i) list.AddItem(Numbered(i));
  for (const int index : {0, 79, 40, 0, -1}) {
    list.SetListIndex(index);
    EXPECT_EQ(list.ListIndex(), index);
    if (index >= 0) {
      const QRect line = list.ItemRect(index);
      EXPECT_GE(line.top(), 0) << index;
      EXPECT_LE(line.bottom(), list.viewport()->height()) << index;
    }
  }
  list.SetListIndex(80);  // beyond the end: nothing changes
  EXPECT_EQ(list.ListIndex(), -1);
  EXPECT_EQ(chosen.count(), 0);
}

TEST_F(ListBoxTest, UserChoosesByMouseAndKeys) {
  Fill(30);
  QSignalSpy chosen(&list, &ListBox::listIndexChanged);
  QSignalSpy doubled(&list, &ListBox::doubleClicked);
  // Apart by more than a double click's interval.
  const auto click = [&](QPoint at) {
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    QTest::qWait(QApplication::doubleClickInterval() + 20);
  };
  click(list.ItemRect(2).center());
  EXPECT_EQ(list.ListIndex(), 2);
  click(list.ItemRect(2).center());                         // the same line again
  click(QPoint(10, list.viewport()->height() + 5));          // outside the lines in view
  ASSERT_EQ(chosen.count(), 1);
  EXPECT_EQ(chosen.at(0).at(0).toInt(), 2);

  list.setFocus();
  struct Key {
    Qt::Key key;
    int expected;
  };
  const int page = LinesInView();
  for (const Key& k : {Key{Qt::Key_Down, 3}, Key{Qt::Key_Up, 2}, Key{Qt::Key_End, 29}, Key{Qt::Key_Down, 29},
                       Key{Qt::Key_PageUp, 29 - page}, Key{Qt::Key_Home, 0}, Key{Qt::Key_Up, 0},
                       Key{Qt::Key_PageDown, page}}) {
    QTest::keyClick(&list, k.key);
    EXPECT_EQ(list.ListIndex(), k.expected) << k.key;
    EXPECT_GE(list.ItemRect(k.expected).top(), 0) << k.key;
  }
  EXPECT_EQ(chosen.count(), 7);  // Down at the end and Up at the top change nothing

  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, list.ItemRect(list.ListIndex() - 1).center());
  ASSERT_EQ(doubled.count(), 1);
  EXPECT_EQ(doubled.at(0).at(0).toInt(), list.ListIndex());
}

// Only lines in view are drawn; the selected one in the highlight colour.
TEST_F(ListBoxTest, DrawsTheLinesInViewAndTheSelection) {
  Fill(1000);
  list.SetListIndex(500);
  QCoreApplication::processEvents();
  const QImage picture = list.viewport()->grab().toImage();
  const QRect selected = list.ItemRect(500);
  const QColor highlight = list.palette().color(QPalette::Inactive, QPalette::Highlight);
  EXPECT_EQ(picture.pixelColor(selected.right() - 2, selected.center().y()), highlight);
  const QRect other = list.ItemRect(500 - 1);
  ASSERT_GE(other.top(), 0);
  EXPECT_EQ(picture.pixelColor(other.right() - 2, other.center().y()), list.palette().color(QPalette::Base));
  bool inked = false;
  for (int x = 0; x < 60 && !inked; ++x) {
    inked = picture.pixelColor(x, other.center().y()) == list.palette().color(QPalette::Inactive, QPalette::Text);
  }
  EXPECT_TRUE(inked) << "no text on the line above the selection";
}

}  // namespace
}  // namespace wl::ui
