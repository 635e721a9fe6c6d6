// button_showcase: a window with LumenButtons of the nine themes at the main
// window's sizes, one row per theme, for looking at them on a real display.
//
//   button_showcase [--places FILE] [--quit-when FILE]
//
// --places FILE     once the window is shown, writes its screen rectangle as
//                   "window 0 X Y WIDTH HEIGHT" and then one line per button:
//                   "NAME THEME X Y WIDTH HEIGHT"
// --quit-when FILE  closes the window as soon as FILE exists
//
// Every MouseEnters and MouseLeaves is written to standard output as
// "NAME MouseEnters X Y" as soon as it is raised.
#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QLabel>
#include <QPalette>
#include <QTextStream>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <vector>

#include "hosted_button.h"
#include "platform/ui/recording_message_boxes.h"

namespace {

using wl::controls::testing::HostedButton;
using wl::controls::testing::StoredButton;

constexpr int kThemes = 9;  // one row each
constexpr int kRowHeight = 40;
constexpr int kLeft = 90;

// The main window's button sizes: the command button, the exit button, the
// small command button.
std::vector<StoredButton> ButtonsOf(int theme) {
  const std::string t = std::to_string(theme);
  return {{"get" + t, theme, 201, 25, "Get Device", 49152},
          {"exit" + t, theme, 25, 25, "X", 255},
          {"modify" + t, theme, 89, 25, "Modify", 255}};
}

void Announce(HostedButton& hosted, const std::string& name) {
  const auto say = [name](const char* what) {
    return [name, what](std::int32_t x, std::int32_t y) {
      std::printf("%s %s %d %d\n", name.c_str(), what, x, y);
      std::fflush(stdout);
    };
  };
  hosted.Button().Events.MouseEnters = say("MouseEnters");
  hosted.Button().Events.MouseLeaves = say("MouseLeaves");
}

bool WritePlaces(const QString& path, const QWidget& window,
                 const std::vector<std::pair<StoredButton, HostedButton*>>& buttons) {
  QFile file(path + QStringLiteral(".part"));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
  QTextStream out(&file);
  const QPoint origin = window.mapToGlobal(QPoint(0, 0));
  out << "window 0 " << origin.x() << ' ' << origin.y() << ' ' << window.width() << ' ' << window.height() << '\n';
  for (const auto& [stored, hosted] : buttons) {
    const QPoint at = hosted->Widget().mapToGlobal(QPoint(0, 0));
    out << QString::fromStdString(stored.name) << ' ' << stored.theme << ' ' << at.x() << ' ' << at.y() << ' '
        << stored.width << ' ' << stored.height << '\n';
  }
  file.close();
  // Whoever waits for the file sees it whole.
  QFile::remove(path);
  return QFile::rename(path + QStringLiteral(".part"), path);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("LumenButtons of the nine themes on a real window."));
  parser.addHelpOption();
  const QCommandLineOption places(QStringLiteral("places"), QStringLiteral("Write the buttons' screen rectangles."),
                                  QStringLiteral("FILE"));
  const QCommandLineOption quitWhen(QStringLiteral("quit-when"), QStringLiteral("Close once FILE exists."),
                                    QStringLiteral("FILE"));
  parser.addOption(places);
  parser.addOption(quitWhen);
  parser.process(app);

  QWidget window;
  window.setWindowTitle(QStringLiteral("LumenButton showcase"));
  window.setGeometry(40, 40, kLeft + 201 + 10 + 25 + 10 + 89 + 20, 20 + kRowHeight * kThemes);
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));  // the main window's face
  window.setPalette(palette);
  window.setAutoFillBackground(true);
  // The window keeps the focus itself, so no button shows its focus look.
  window.setFocusPolicy(Qt::StrongFocus);

  wl::ui::RecordingMessageBoxes boxes;
  std::vector<std::unique_ptr<HostedButton>> owned;  // go before the window
  std::vector<std::pair<StoredButton, HostedButton*>> buttons;
  for (int theme = 1; theme <= kThemes; ++theme) {
    const int top = 20 + kRowHeight * (theme - 1);
    auto* label = new QLabel(QStringLiteral("Theme %1").arg(theme), &window);
    label->setGeometry(10, top, kLeft - 20, 25);
    int x = kLeft;
    for (const StoredButton& stored : ButtonsOf(theme)) {
      owned.push_back(std::make_unique<HostedButton>(window, QPoint(x, top), stored, boxes));
      Announce(*owned.back(), stored.name);
      buttons.emplace_back(stored, owned.back().get());
      x += stored.width + 10;
    }
  }

  window.setFocus();
  window.show();
  int status = 0;
  if (parser.isSet(places)) {
    // After the first paint has reached the display.
    QTimer::singleShot(300, &window, [&] {
      if (!WritePlaces(parser.value(places), window, buttons)) {
        std::fprintf(stderr, "button_showcase: cannot write %s\n", qPrintable(parser.value(places)));
        status = 1;
        app.quit();
      }
    });
  }
  QTimer quitCheck;
  if (parser.isSet(quitWhen)) {
    QObject::connect(&quitCheck, &QTimer::timeout, &app, [&] {
      if (QFile::exists(parser.value(quitWhen))) app.quit();
    });
    quitCheck.start(50);
  }
  const int result = app.exec();
  owned.clear();
  return status != 0 ? status : result;
}
