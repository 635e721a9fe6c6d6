// The peer of Wirelark's cold start: a plain Qt Widgets window of about the
// same size with a label and a list, built with the same flags. The cold
// start bench starts it and times it to its first map.
#include <QApplication>
#include <QLabel>
#include <QListWidget>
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
  window.show();
  return QApplication::exec();
}
