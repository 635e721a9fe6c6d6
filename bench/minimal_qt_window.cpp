// The peer of Wirelark's benches: a plain Qt Widgets window of about the
// same size with a label and a list, built with the same flags. The cold
// start bench starts it and times it to its first map; the idle bench
// measures it left alone.
//   minimal_qt_window [--poll-ms N]
// --poll-ms adds one timer that fires every N ms and does nothing but start
// itself again, as a hover poll does: the least that a window woken that
// often costs.
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Minimal Qt window"));
  window.resize(631, 400);
  auto* label = new QLabel(QStringLiteral("Devices"), &window);
  label->setGeometry(8, 8, 615, 24);
  auto* list = new QListWidget(&window);
  list->setGeometry(8, 40, 615, 352);
  QTimer poll;
  const QStringList arguments = QApplication::arguments();
  const qsizetype at = arguments.indexOf(QStringLiteral("--poll-ms"));
  if (at > 0 && at + 1 < arguments.size()) {
    const int interval = arguments[at + 1].toInt();
    poll.setTimerType(Qt::PreciseTimer);
    QObject::connect(&poll, &QTimer::timeout, [&poll, interval] {
      poll.stop();
      poll.start(interval);
    });
    poll.start(interval);
  }
  window.show();
  return QApplication::exec();
}
