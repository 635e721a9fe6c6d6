// The MAC row's "Modify" with "Random" checked, on the real window. The click
// also sends the change-MAC command, so this program runs only inside the lan
// harness's network namespaces.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lan_harness.h"
#include "platform/ui/random_generator.h"
#include "window_fixture.h"

namespace wl::app::testing {
namespace {

class RandomMacTest : public WindowFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::InIsolatedNetwork()) << "the MAC row's Modify sends: it runs only in the harness";
    WindowFixture::SetUp();
  }

  // A click of the user; the next one comes after the double-click interval.
  void Click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    QTest::qWait(QApplication::doubleClickInterval() + 20);
  }
};

// The four numbers that the generator gave after being seeded at a time
// between the two readings of the clock, when that takes the generator from
// its state before to its state after; nothing when no such time does.
std::optional<std::vector<float>> DrawsSeededBetween(const ui::RandomGenerator& before, std::uint32_t stateAfter,
                                                     float earliest, float latest) {
  for (float t = earliest; t <= latest; t = std::nextafter(t, latest + 1.0f)) {
    ui::RandomGenerator replay = before;
    replay.Randomize(t);
    std::vector<float> draws;
    for (int i = 0; i < 4; ++i) draws.push_back(replay.Rnd());
    if (replay.State() == stateAfter) return draws;
  }
  return std::nullopt;
}

// "0 1" and, for each number r, round(r * 100000) mod 248 in two upper-case
// hexadecimal digits.
std::string MacOf(const std::vector<float>& draws) {
  std::string text = "0 1";
  for (const float r : draws) {
    char part[4];
    std::snprintf(part, sizeof part, "%02X", static_cast<unsigned>(std::nearbyint(r * 100000.0)) % 248u);
    text += std::string(" ") + part;
  }
  return text;
}

TEST_F(RandomMacTest, EachModifyWritesANewMacFromTheWindowsGenerator) {
  ShowAt({40, 40});
  window->txtGetIP()->setText("qqq.vx.zrp.kj");
  window->txtGetMask()->setText("marvot");
  Click(Host("buttonModify"));
  ASSERT_EQ(window->txtGetIP()->text(), QString()) << "the service mode is open";
  Click(window->chkRandom());
  ASSERT_TRUE(window->chkRandom()->isChecked());

  const QRegularExpression form(QStringLiteral("^0 1( [0-9A-F]{2}){4}$"));
  std::set<std::string> written;
  constexpr int kClicks = 5;
  for (int click = 0; click < kClicks; ++click) {
    SCOPED_TRACE(click);
    const ui::RandomGenerator before = window->Random();
    const float earliest = ui::SecondsSinceMidnight();
    Click(Host("buttonModifyMAC"));
    const float latest = ui::SecondsSinceMidnight();
    const QString text = window->txtGetMAC()->text();

    ASSERT_TRUE(form.match(text).hasMatch()) << text.toStdString();
    for (const QString& part : text.split(' ').mid(2)) EXPECT_LE(part.toInt(nullptr, 16), 0xF7) << part.toStdString();
    written.insert(text.toStdString());
    if (latest >= earliest) {  // midnight did not pass during the click
      const auto draws = DrawsSeededBetween(before, window->Random().State(), earliest, latest);
      ASSERT_TRUE(draws) << "reseeded from the seconds since midnight, then four numbers of the window's generator";
      EXPECT_EQ(text.toStdString(), MacOf(*draws));
    }
  }
  EXPECT_EQ(written.size(), static_cast<std::size_t>(kClicks)) << "a new text each click";
}

}  // namespace
}  // namespace wl::app::testing
