// Feeds arbitrary datagrams (0 to 65507 bytes) into the window's receive path
// under any last-request name, with or without a chosen line: the read after
// the wait, the device line, the first-line selection and the boxes it fills.
// The clock jumps ahead at every reading, so every wait is over at once.
#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "app/broadcast_controller.h"
#include "fake_broadcast_view.h"
#include "fake_device_socket.h"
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
  std::size_t replyBytes = 0;
  wl::app::BroadcastController controller(
      view, {socket, timer2, shell, {}, [] {}, [] { return 0.5f; }, [&now] { return now += 1000; }});
  controller.Exchange().SetServiceReplyHandler([&](const std::string&, std::span<const std::uint8_t> reply) {
    for (const std::uint8_t byte : reply) replyBytes += byte;
  });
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
  return replyBytes == SIZE_MAX ? 1 : 0;
}
