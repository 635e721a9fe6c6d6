// Feeds arbitrary datagrams (0 to 65507 bytes) into the window's receive path
// under any last-request name, with or without a chosen line: the read after
// the wait, the device line, the first-line selection and the boxes it fills,
// and the service panel's replies with the panel's boxes they fill.
// The clock jumps ahead at every reading, so every wait is over at once.
#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "app/broadcast_controller.h"
#include "app/service_panel.h"
#include "fake_broadcast_view.h"
#include "fake_device_socket.h"
#include "fake_service_panel_view.h"
#include "fake_timer.h"
#include "platform/shell/recording_shell.h"

namespace {

const char* const kCommands[] = {"", "GetIP", "GetUserCode", "GetIO", "SetIO", "SetHL"};

QCoreApplication& Application() {
  static int argc = 1;
  static char name[] = "fuzz_receive_path";
  static char* argv[] = {name, nullptr};
  static QCoreApplication application(argc, argv);
  return application;
}

bool IsBitText(const std::string& text) {
  return text.size() == 8 && text.find_first_not_of("01") == std::string::npos;
}

// Two numbers 0 to 255 with one blank between them.
bool IsUserCodeText(const std::string& text) {
  const auto blank = text.find(' ');
  if (blank == std::string::npos || blank == 0 || blank + 1 == text.size() || blank > 3 ||
      text.size() - blank - 1 > 3 || text.find_first_not_of("0123456789 ") != std::string::npos ||
      text.find(' ', blank + 1) != std::string::npos) {
    return false;
  }
  return std::stoi(text.substr(0, blank)) <= 255 && std::stoi(text.substr(blank + 1)) <= 255;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Application();
  if (size == 0) return 0;
  const std::uint8_t control = data[0];
  const std::span<const std::uint8_t> datagram(data + 1, size - 1);

  wl::app::test::FakeBroadcastView view;
  wl::app::test::FakeDeviceSocket socket;
  wl::app::test::FakeTimer timer2;
  wl::sys::RecordingShell shell;
  std::uint32_t now = 0;
  wl::app::BroadcastController controller(
      view, {socket, timer2, shell, {}, [] {}, [] { return 0.5f; }, [&now] { return now += 1000; }});
  wl::app::test::FakeServicePanelView panelView;
  wl::app::ServicePanel panel(view, panelView, socket, controller.Exchange(), [&now] { return now += 1000; });
  if (control & 0x80) {
    view.lines = {"010.000.000.001     |     255.000.000.000     |     00 00 00 00 00 01", "x", ""};
    view.selected = 2;
  }
  controller.Exchange().SetCommand(kCommands[(control & 0x7F) % std::size(kCommands)]);
  socket.queue.emplace_back(datagram.begin(), datagram.end());
  controller.DataArrived();
  if (control & 0x40) controller.DataArrived();  // one arrival more than datagrams
  while (controller.Exchange().PendingReads() != 0) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  for (const std::string& line : view.lines) {
    if (line.size() == 69 && line[20] != '|') std::abort();
  }
  if (!view.lines.empty() && controller.Exchange().Command() == "GetIP" && view.selected != 0) std::abort();
  // Only the two read requests' replies fill the panel's boxes, and only
  // with what the boxes can show.
  using wl::app::PanelBox;
  if (!panelView.texts.empty() && controller.Exchange().Command().rfind("Get", 0) != 0) std::abort();
  for (const PanelBox box : {PanelBox::Io, PanelBox::OutputFlags}) {
    if (panelView.texts.contains(box) && !IsBitText(panelView.texts[box])) std::abort();
  }
  if (panelView.texts.contains(PanelBox::UserCode) && !IsUserCodeText(panelView.texts[PanelBox::UserCode])) {
    std::abort();
  }
  return 0;
}
