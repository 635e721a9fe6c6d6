// One discovery answered by 1,000 simulated devices (one device_sim process
// counting up MACs and IPs), inside the lan harness's namespaces: the time
// from sending "QK GET DEVICE" until every record has raised its
// DataArrival, been read and become a device line; with the process's peak
// memory.
#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <string>
#include <vector>

#include "app/device_commands.h"
#include "app/device_record.h"
#include "lan_harness.h"
#include "platform/net/winsock_control.h"
#include "simulated_device.h"

namespace {

using Clock = std::chrono::steady_clock;

// The argument is the number of simulated devices. Each iteration broadcasts one discovery and
// records its own elapsed time as the iteration time.
void DiscoveryOfManyDevices(benchmark::State& state) {
  const auto devices = static_cast<std::size_t>(state.range(0));
  wl::test::SimulatedDevice device(
      {.devices = {"020000000000/10.1.0.0/255.255.0.0"}, .arguments = {"--count", std::to_string(devices)}});
  // If the simulator fails to start, the whole benchmark is skipped with its error message.
  if (!device.Started()) {
    state.SkipWithError(device.Error().c_str());
    return;
  }
  wl::net::WinsockControl socket;
  std::vector<std::string> lines;
  // Each DataArrival reads one datagram. Only datagrams that DeviceLine turns into a line are
  // kept, so any other reply never moves the loop toward its exit.
  socket.SetDataArrivalHandler([&](std::int32_t) {
    std::vector<std::uint8_t> datagram;
    socket.GetData(datagram);
    if (auto line = wl::app::DeviceLine(datagram)) lines.push_back(std::move(*line));
  });
  double slowest_ms = 0;
  for (auto _ : state) {
    // Lines from the previous round are dropped, and the socket is closed before its target and
    // ports are set again.
    lines.clear();
    socket.Close();
    socket.SetRemoteHost("255.255.255.255");
    socket.SetProtocol(wl::net::SocketProtocol::Udp);
    socket.SetRemotePort(1250);
    socket.SetLocalPort(1260);
    const auto start = Clock::now();
    socket.SendData(wl::app::BuildDiscoveryCommand());
    const auto deadline = start + std::chrono::seconds(10);
    while (lines.size() < devices && Clock::now() < deadline) {
      // Handlers run only while events are processed. Each call waits at most 1 ms, so the count
      // and the deadline are checked often.
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    const std::chrono::duration<double> elapsed = Clock::now() - start;
    state.SetIterationTime(elapsed.count());
    // Keeps the longest round in milliseconds; for example, 0.412 s becomes 412.
    slowest_ms = std::max(slowest_ms, elapsed.count() * 1000);
    // A round that ends short at the deadline stops the benchmark with an error instead of
    // recording a partial time.
    if (lines.size() < devices) {
      state.SkipWithError("not every device was listed");
      break;
    }
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["devices_listed"] = static_cast<double>(lines.size());
  state.counters["slowest_ms"] = slowest_ms;
  // On Linux, ru_maxrss is in kilobytes, so dividing by 1024 gives MiB.
  state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(DiscoveryOfManyDevices)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The Qt application and the benchmarks are all created inside the callback, using the arguments
  // the harness passes on.
  return wl::test::RunInLanNamespace(argc, argv, [](int inner_argc, char** inner_argv) {
    QCoreApplication application(inner_argc, inner_argv);
    benchmark::Initialize(&inner_argc, inner_argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
  });
}
