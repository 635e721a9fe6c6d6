// A simulated network device for the LAN tests. It answers the discovery
// datagram "QK GET DEVICE" on UDP port 1250 with one record per simulated
// device (MAC 6 bytes, 2 unused, IP 4, mask 4), sent to the asker's address
// and port; applies "QK CHANG IP " and "QK CHANG MAC " to the device whose
// present MAC they carry; answers the service frames (0x8F, length, command,
// 0x00, sub-command, data, check bytes X and S) on UDP and, with
// --tcp-service, on its TCP connections; and logs every datagram it receives,
// one line each, with the kernel's receive time in microseconds:
//   from=10.77.0.1:1260 to=255.255.255.255 len=13 at=1765000000123456 data=51 4B 20 ...
//
// Service frames with correct check bytes: Get I/O (B5 00 01) answers
// 8F 07 B5 00 01 io flags X S; Set I/O (B5 00 02 io) stores io, Set H/L
// (B5 00 03 ch f, ch 1 to 8) sets or clears bit 8 - ch of the flags (f not 0
// sets it), and both answer like Get I/O with their own sub-command; Get
// UserCode (B6 00 01) answers 8F 07 B6 00 01 u0 u1 X S, and Set UserCode
// (B6 00 02 u0 u1 u1 u0) stores u0 and u1 and answers the same way. Other
// frames are only logged.
//
// It only ever answers datagrams it received, and it refuses to run in a
// network namespace that has interfaces other than lo and the test harness's
// own (names beginning "wlt-").
//
// Options:
//   --device MAC/IP/MASK   a device (MAC as 12 hex digits, colons or blanks
//                          allowed); repeatable; answered in the given order
//   --count N              N devices counted up from the last --device (MAC and
//                          IP each + 1 per device)
//   --record-size N        bytes per record, 0 to 65507 (default 16): shorter
//                          cuts the record, longer pads it with 0xEE
//   --duplicate N          send every record N times (default 1)
//   --delay-ms N           wait before answering a discovery
//   --interval-us N        pause between two records
//   --rate N               send the records of an answer at N per second,
//                          paced against the clock (a flood)
//   --ack-changes          answer an applied change with the device's record
//   --port N               UDP port (default 1250)
//   --tcp-port N           also accept TCP connections on port N, log what
//                          they send ("tcp-accept from=..." and "tcp from=...
//                          len=... at=... data=...") and echo it back
//   --tcp-service          answer the service frames on the TCP connections
//                          instead of echoing
//   --tcp-close-after N    close a TCP connection after answering N frames
//   --io N, --flags N      the I/O byte and output flags at start (default 0)
//   --user-code A,B        the user code at start (default 0,0)
//   --log FILE             the datagram log (appended, flushed per line)
//   --ready FILE           created once the socket is bound
#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Mac = std::array<std::uint8_t, 6>;
using Quad = std::array<std::uint8_t, 4>;

struct Device {
  Mac mac{};
  Quad ip{};
  Quad mask{};
};

struct Options {
  std::vector<Device> devices;
  long count = 0;
  std::size_t record_size = 16;
  int duplicate = 1;
  int delay_ms = 0;
  int interval_us = 0;
  long rate = 0;
  bool ack_changes = false;
  int port = 1250;
  int tcp_port = 0;
  bool tcp_service = false;
  long tcp_close_after = 0;
  std::uint8_t io = 0;
  std::uint8_t flags = 0;
  std::array<std::uint8_t, 2> user_code{};
  std::string log_path;
  std::string ready_path;
};

volatile sig_atomic_t g_stop = 0;

void OnSignal(int) { g_stop = 1; }

[[noreturn]] void Die(const std::string& message) {
  std::fprintf(stderr, "device_sim: %s\n", message.c_str());
  std::exit(2);
}

std::optional<Mac> ParseMac(std::string_view text) {
  std::string digits;
  for (const char c : text) {
    if (c == ':' || c == '-' || c == ' ') continue;
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    digits += c;
  }
  if (digits.size() != 12) return std::nullopt;
  Mac mac{};
  for (std::size_t i = 0; i < 6; ++i) {
    mac[i] = static_cast<std::uint8_t>(std::stoul(digits.substr(2 * i, 2), nullptr, 16));
  }
  return mac;
}

std::optional<Quad> ParseQuad(const std::string& text) {
  in_addr address{};
  if (inet_pton(AF_INET, text.c_str(), &address) != 1) return std::nullopt;
  Quad quad{};
  std::memcpy(quad.data(), &address, 4);
  return quad;
}

Device ParseDevice(const std::string& text) {
  const auto first = text.find('/');
  const auto second = text.find('/', first == std::string::npos ? first : first + 1);
  if (first == std::string::npos || second == std::string::npos) Die("--device wants MAC/IP/MASK: " + text);
  const auto mac = ParseMac(text.substr(0, first));
  const auto ip = ParseQuad(text.substr(first + 1, second - first - 1));
  const auto mask = ParseQuad(text.substr(second + 1));
  if (!mac || !ip || !mask) Die("bad --device " + text);
  return {*mac, *ip, *mask};
}

template <typename Bytes>
void CountUp(Bytes& bytes, long by) {
  for (auto i = bytes.size(); i-- > 0 && by != 0;) {
    const long sum = bytes[i] + by;
    bytes[i] = static_cast<std::uint8_t>(sum & 0xFF);
    by = sum >> 8;
  }
}

long NumberArgument(const char* text, long low, long high) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < low || value > high) Die(std::string("bad number ") + text);
  return value;
}

std::array<std::uint8_t, 2> ParseUserCode(const std::string& text) {
  const auto comma = text.find(',');
  if (comma == std::string::npos) Die("--user-code wants A,B: " + text);
  return {static_cast<std::uint8_t>(NumberArgument(text.substr(0, comma).c_str(), 0, 255)),
          static_cast<std::uint8_t>(NumberArgument(text.substr(comma + 1).c_str(), 0, 255))};
}

long long MicrosecondsNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view name = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) Die(std::string(name) + " needs a value");
      return argv[++i];
    };
    if (name == "--device") options.devices.push_back(ParseDevice(value()));
    else if (name == "--count") options.count = NumberArgument(value(), 1, 1 << 20);
    else if (name == "--record-size") options.record_size = static_cast<std::size_t>(NumberArgument(value(), 0, 65507));
    else if (name == "--duplicate") options.duplicate = static_cast<int>(NumberArgument(value(), 1, 1000));
    else if (name == "--delay-ms") options.delay_ms = static_cast<int>(NumberArgument(value(), 0, 600000));
    else if (name == "--interval-us") options.interval_us = static_cast<int>(NumberArgument(value(), 0, 10000000));
    else if (name == "--rate") options.rate = NumberArgument(value(), 1, 10000000);
    else if (name == "--ack-changes") options.ack_changes = true;
    else if (name == "--port") options.port = static_cast<int>(NumberArgument(value(), 1, 65535));
    else if (name == "--tcp-port") options.tcp_port = static_cast<int>(NumberArgument(value(), 1, 65535));
    else if (name == "--tcp-service") options.tcp_service = true;
    else if (name == "--tcp-close-after") options.tcp_close_after = NumberArgument(value(), 1, 1 << 20);
    else if (name == "--io") options.io = static_cast<std::uint8_t>(NumberArgument(value(), 0, 255));
    else if (name == "--flags") options.flags = static_cast<std::uint8_t>(NumberArgument(value(), 0, 255));
    else if (name == "--user-code") options.user_code = ParseUserCode(value());
    else if (name == "--log") options.log_path = value();
    else if (name == "--ready") options.ready_path = value();
    else Die("unknown option " + std::string(name));
  }
  if (options.devices.empty()) Die("no --device given");
  if (options.count > 1) {
    const Device base = options.devices.back();
    for (long k = 1; k < options.count; ++k) {
      Device next = base;
      CountUp(next.mac, k);
      CountUp(next.ip, k);
      options.devices.push_back(next);
    }
  }
  return options;
}

void RefuseForeignNetwork() {
  std::unique_ptr<struct if_nameindex, decltype(&if_freenameindex)> names(if_nameindex(), &if_freenameindex);
  if (!names) Die("cannot list network interfaces");
  for (const struct if_nameindex* entry = names.get(); entry->if_index != 0; ++entry) {
    const std::string_view name = entry->if_name;
    if (name != "lo" && !name.starts_with("wlt-")) {
      Die("refusing to run: interface " + std::string(name) + " is not the test harness's");
    }
  }
}

class Log {
 public:
  explicit Log(const std::string& path) {
    if (!path.empty()) {
      file_ = std::fopen(path.c_str(), "a");
      if (file_ == nullptr) Die("cannot open log " + path);
    }
  }
  ~Log() {
    if (file_ != nullptr) std::fclose(file_);
  }
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void Datagram(const sockaddr_in& from, const in_addr& to, long long at_us, const std::uint8_t* data,
                std::size_t size) {
    if (file_ == nullptr) return;
    char to_text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &to, to_text, sizeof to_text);
    std::fprintf(file_, "from=%s to=%s len=%zu at=%lld data=", Endpoint(from).c_str(), to_text, size, at_us);
    Bytes(data, size);
  }

  void TcpAccept(const sockaddr_in& from) {
    if (file_ == nullptr) return;
    std::fprintf(file_, "tcp-accept from=%s\n", Endpoint(from).c_str());
    std::fflush(file_);
  }

  void TcpData(const sockaddr_in& from, const std::uint8_t* data, std::size_t size) {
    if (file_ == nullptr) return;
    std::fprintf(file_, "tcp from=%s len=%zu at=%lld data=", Endpoint(from).c_str(), size, MicrosecondsNow());
    Bytes(data, size);
  }

 private:
  static std::string Endpoint(const sockaddr_in& address) {
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    return std::string(text) + ":" + std::to_string(ntohs(address.sin_port));
  }

  void Bytes(const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) std::fprintf(file_, i == 0 ? "%02X" : " %02X", data[i]);
    std::fputc('\n', file_);
    std::fflush(file_);
  }


  std::FILE* file_ = nullptr;
};

bool StartsWith(const std::uint8_t* data, std::size_t size, std::string_view text) {
  return size >= text.size() && std::memcmp(data, text.data(), text.size()) == 0;
}

constexpr std::uint8_t kFrameStart = 0x8F;
constexpr std::size_t kShortestFrame = 7;

// X and S over the bytes from the command to the last data byte.
std::array<std::uint8_t, 2> CheckBytes(const std::uint8_t* frame, std::size_t size) {
  unsigned x = 0xFF;
  unsigned s = 0;
  for (std::size_t i = 2; i + 2 < size; ++i) {
    x ^= frame[i];
    s += frame[i];
  }
  return {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>((s + x) % 256)};
}

// The device's I/O byte, output flags and user code, and its answers.
class ServiceUnit {
 public:
  explicit ServiceUnit(const Options& options)
      : io_(options.io), flags_(options.flags), user_code_(options.user_code) {}

  // The answer to one whole frame (n + 2 bytes); empty for a frame it does
  // not take.
  std::vector<std::uint8_t> Answer(const std::uint8_t* frame, std::size_t size) {
    if (size < kShortestFrame || frame[0] != kFrameStart || frame[1] + 2u != size || frame[3] != 0) return {};
    const auto checks = CheckBytes(frame, size);
    if (frame[size - 2] != checks[0] || frame[size - 1] != checks[1]) return {};
    const std::uint8_t command = frame[2];
    const std::uint8_t sub = frame[4];
    const std::uint8_t* data = frame + 5;
    const std::size_t data_size = size - kShortestFrame;
    if (command == 0xB5) {
      if (sub == 0x02 && data_size == 1) io_ = data[0];
      if (sub == 0x03 && data_size == 2 && data[0] >= 1 && data[0] <= 8) {
        const auto bit = static_cast<std::uint8_t>(1u << (8 - data[0]));
        flags_ = static_cast<std::uint8_t>(data[1] != 0 ? flags_ | bit : flags_ & ~bit);
      }
      if ((sub == 0x01 && data_size == 0) || (sub == 0x02 && data_size == 1) || (sub == 0x03 && data_size == 2)) {
        return Reply(command, sub, io_, flags_);
      }
    } else if (command == 0xB6) {
      if (sub == 0x02 && data_size == 4 && data[0] == data[3] && data[1] == data[2]) user_code_ = {data[0], data[1]};
      if ((sub == 0x01 && data_size == 0) || (sub == 0x02 && data_size == 4)) {
        return Reply(command, sub, user_code_[0], user_code_[1]);
      }
    }
    return {};
  }

 private:
  static std::vector<std::uint8_t> Reply(std::uint8_t command, std::uint8_t sub, std::uint8_t a, std::uint8_t b) {
    std::vector<std::uint8_t> reply{kFrameStart, 0x07, command, 0x00, sub, a, b, 0, 0};
    const auto checks = CheckBytes(reply.data(), reply.size());
    reply[7] = checks[0];
    reply[8] = checks[1];
    return reply;
  }

  std::uint8_t io_;
  std::uint8_t flags_;
  std::array<std::uint8_t, 2> user_code_;
};

class Simulator {
 public:
  Simulator(Options options, int fd) : options_(std::move(options)), fd_(fd), unit_(options_) {}

  ServiceUnit& Unit() { return unit_; }

  void Handle(const sockaddr_in& from, const std::uint8_t* data, std::size_t size) {
    if (size > 0 && data[0] == kFrameStart) {
      if (auto answer = unit_.Answer(data, size); !answer.empty()) Send(from, answer);
    } else if (StartsWith(data, size, "QK GET DEVICE")) {
      AnswerDiscovery(from);
    } else if (size >= 28 && StartsWith(data, size, "QK CHANG IP ")) {
      ChangeIp(from, data);
    } else if (size >= 31 && StartsWith(data, size, "QK CHANG MAC ")) {
      ChangeMac(from, data);
    }
  }

 private:
  std::vector<std::uint8_t> Record(const Device& device) const {
    std::vector<std::uint8_t> record(std::max<std::size_t>(options_.record_size, 16), 0xEE);
    std::memcpy(record.data(), device.mac.data(), 6);
    record[6] = 0;
    record[7] = 0;
    std::memcpy(record.data() + 8, device.ip.data(), 4);
    std::memcpy(record.data() + 12, device.mask.data(), 4);
    record.resize(options_.record_size);
    return record;
  }

  void Send(const sockaddr_in& to, const std::vector<std::uint8_t>& record) {
    while (sendto(fd_, record.data(), record.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0) {
      if (errno != EINTR && errno != ENOBUFS && errno != EAGAIN) {
        std::fprintf(stderr, "device_sim: sendto: %s\n", std::strerror(errno));
        return;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    if (options_.interval_us > 0) std::this_thread::sleep_for(std::chrono::microseconds(options_.interval_us));
  }

  void AnswerDiscovery(const sockaddr_in& asker) {
    if (options_.delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(options_.delay_ms));
    const auto start = std::chrono::steady_clock::now();
    long sent = 0;
    for (const Device& device : options_.devices) {
      const auto record = Record(device);
      for (int copy = 0; copy < options_.duplicate; ++copy) {
        if (options_.rate > 0) {
          std::this_thread::sleep_until(start + std::chrono::microseconds(sent * 1000000 / options_.rate));
        }
        Send(asker, record);
        ++sent;
      }
    }
  }

  Device* FindByMac(const std::uint8_t* mac) {
    for (Device& device : options_.devices) {
      if (std::memcmp(device.mac.data(), mac, 6) == 0) return &device;
    }
    return nullptr;
  }

  void ChangeIp(const sockaddr_in& from, const std::uint8_t* data) {
    Device* device = FindByMac(data + 22);
    if (device == nullptr) return;
    std::memcpy(device->ip.data(), data + 12, 4);
    std::memcpy(device->mask.data(), data + 17, 4);
    if (options_.ack_changes) Send(from, Record(*device));
  }

  void ChangeMac(const sockaddr_in& from, const std::uint8_t* data) {
    Device* device = FindByMac(data + 25);
    if (device == nullptr) return;
    std::memcpy(device->mac.data(), data + 13, 6);
    std::memcpy(device->mask.data(), data + 20, 4);
    if (options_.ack_changes) Send(from, Record(*device));
  }

  Options options_;
  int fd_;
  ServiceUnit unit_;
};

int OpenSocket(int type, int port) {
  const int fd = socket(AF_INET, type | SOCK_CLOEXEC, 0);
  if (fd < 0) Die(std::string("socket: ") + std::strerror(errno));
  const int on = 1;
  if (type == SOCK_DGRAM) {
    setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
    setsockopt(fd, SOL_SOCKET, SO_TIMESTAMP, &on, sizeof on);
    int buffer = 4 << 20;
    if (setsockopt(fd, SOL_SOCKET, SO_SNDBUFFORCE, &buffer, sizeof buffer) != 0) {
      setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    }
  } else {
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  }
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(static_cast<std::uint16_t>(port));
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
    Die(std::string("bind: ") + std::strerror(errno));
  }
  if (type == SOCK_STREAM && listen(fd, 8) != 0) Die(std::string("listen: ") + std::strerror(errno));
  return fd;
}

void TouchReadyFile(const std::string& path) {
  if (path.empty()) return;
  const std::string temporary = path + ".tmp";
  std::FILE* file = std::fopen(temporary.c_str(), "w");
  if (file == nullptr) Die("cannot write " + temporary);
  std::fclose(file);
  if (std::rename(temporary.c_str(), path.c_str()) != 0) Die("cannot create " + path);
}

void ReceiveDatagram(int fd, std::vector<std::uint8_t>& buffer, Log& log, Simulator& simulator) {
  sockaddr_in from{};
  iovec io{buffer.data(), buffer.size()};
  alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(in_pktinfo)) + CMSG_SPACE(sizeof(timeval))> control{};
  msghdr message{};
  message.msg_name = &from;
  message.msg_namelen = sizeof from;
  message.msg_iov = &io;
  message.msg_iovlen = 1;
  message.msg_control = control.data();
  message.msg_controllen = control.size();
  const ssize_t received = recvmsg(fd, &message, 0);
  if (received < 0) return;
  in_addr to{};
  long long at_us = MicrosecondsNow();
  for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr; header = CMSG_NXTHDR(&message, header)) {
    if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_PKTINFO) {
      in_pktinfo info{};
      std::memcpy(&info, CMSG_DATA(header), sizeof info);
      to = info.ipi_addr;
    } else if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_TIMESTAMP) {
      timeval stamp{};
      std::memcpy(&stamp, CMSG_DATA(header), sizeof stamp);
      at_us = static_cast<long long>(stamp.tv_sec) * 1000000 + stamp.tv_usec;
    }
  }
  const auto size = static_cast<std::size_t>(received);
  log.Datagram(from, to, at_us, buffer.data(), size);
  simulator.Handle(from, buffer.data(), size);
}

struct TcpPeer {
  int fd;
  sockaddr_in address;
  std::vector<std::uint8_t> pending{};  // service frames not yet whole
  long answered = 0;
};

// Takes the whole service frames off the front of the peer's bytes and
// answers them; bytes before a frame start are skipped. False once the
// connection is to be closed.
bool AnswerStream(TcpPeer& peer, ServiceUnit& unit, const Options& options) {
  constexpr std::size_t kMostPending = 1 << 16;
  auto& bytes = peer.pending;
  while (!bytes.empty()) {
    if (bytes[0] != kFrameStart) {
      bytes.erase(bytes.begin());
      continue;
    }
    if (bytes.size() < 2 || bytes.size() < bytes[1] + 2u) break;
    const std::size_t size = bytes[1] + 2u;
    const auto answer = unit.Answer(bytes.data(), size);
    bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
    if (answer.empty()) continue;
    send(peer.fd, answer.data(), answer.size(), MSG_NOSIGNAL);
    if (options.tcp_close_after != 0 && ++peer.answered >= options.tcp_close_after) return false;
  }
  if (bytes.size() > kMostPending) bytes.clear();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options = ParseOptions(argc, argv);
  RefuseForeignNetwork();

  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);

  const int udp = OpenSocket(SOCK_DGRAM, options.port);
  const int tcp = options.tcp_port != 0 ? OpenSocket(SOCK_STREAM, options.tcp_port) : -1;
  Log log(options.log_path);
  TouchReadyFile(options.ready_path);
  Simulator simulator(options, udp);
  std::vector<TcpPeer> peers;

  std::vector<std::uint8_t> buffer(65536);
  while (g_stop == 0) {
    std::vector<pollfd> watch{{udp, POLLIN, 0}};
    if (tcp >= 0) watch.push_back({tcp, POLLIN, 0});
    for (const auto& peer : peers) watch.push_back({peer.fd, POLLIN, 0});
    if (poll(watch.data(), watch.size(), 200) <= 0) continue;
    if (watch[0].revents != 0) ReceiveDatagram(udp, buffer, log, simulator);
    if (tcp >= 0 && watch[1].revents != 0) {
      TcpPeer peer{};
      socklen_t length = sizeof peer.address;
      peer.fd = accept4(tcp, reinterpret_cast<sockaddr*>(&peer.address), &length, SOCK_CLOEXEC);
      if (peer.fd >= 0) {
        log.TcpAccept(peer.address);
        peers.push_back(peer);
      }
    }
    const std::size_t first_peer = tcp >= 0 ? 2 : 1;
    for (std::size_t i = watch.size(); i-- > first_peer;) {
      if (watch[i].revents == 0) continue;
      TcpPeer& peer = peers[i - first_peer];
      const ssize_t received = recv(peer.fd, buffer.data(), buffer.size(), 0);
      if (received <= 0) {
        close(peer.fd);
        peers.erase(peers.begin() + static_cast<std::ptrdiff_t>(i - first_peer));
        continue;
      }
      log.TcpData(peer.address, buffer.data(), static_cast<std::size_t>(received));
      if (!options.tcp_service) {
        send(peer.fd, buffer.data(), static_cast<std::size_t>(received), MSG_NOSIGNAL);
        continue;
      }
      peer.pending.insert(peer.pending.end(), buffer.begin(), buffer.begin() + received);
      if (!AnswerStream(peer, simulator.Unit(), options)) {
        close(peer.fd);
        peers.erase(peers.begin() + static_cast<std::ptrdiff_t>(i - first_peer));
      }
    }
  }
  for (const auto& peer : peers) close(peer.fd);
  if (tcp >= 0) close(tcp);
  close(udp);
  return 0;
}
