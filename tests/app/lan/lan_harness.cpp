/*
 * Runs a test program in a network namespace of its own. The first process removes namespaces left
 * by dead runs, notes its own namespace inode, and makes a work directory and, through the ip
 * program, a named namespace with a bridge. It then re-executes its binary in that namespace,
 * passing state in environment variables, waits, and deletes its namespaces and directory. The
 * re-executed process checks that state before running the test body.
 */
#include "lan_harness.h"

#include <fcntl.h>
#include <sched.h>
#include <net/if.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <optional>
#include <string_view>

extern char** environ;

namespace wl::test {
namespace {

// A process counts as the inner run only if this variable is present; the others hand it the
// namespace name, the outer run's inode and the work directory.
constexpr const char* kChildOfVariable = "WL_LAN_CHILD_OF";
constexpr const char* kHostNamespaceVariable = "WL_LAN_HOST_NS";
constexpr const char* kOriginInodeVariable = "WL_LAN_ORIGIN_NS";
constexpr const char* kWorkDirVariable = "WL_LAN_WORK_DIR";
// Where ip netns keeps one file per named namespace; that file's inode identifies the namespace.
constexpr const char* kNetnsDirectory = "/run/netns";

// Nonzero only while RunInner waits for its child; the signal handlers read it.
volatile sig_atomic_t g_inner_pid = 0;

void ForwardSignal(int signal_number) {
  if (g_inner_pid > 0) {
    kill(static_cast<pid_t>(g_inner_pid), signal_number);
  }
}

std::string IpProgram() {
  // Tests of the harness's refusal point this at a program that fails.
  if (const char* program = std::getenv("WL_LAN_IP_PROGRAM")) {
    return program;
  }
  for (const char* candidate : {"/usr/sbin/ip", "/sbin/ip", "/usr/bin/ip", "/bin/ip"}) {
    if (access(candidate, X_OK) == 0) {
      return candidate;
    }
  }
  return "ip";
}

std::optional<ino_t> NamespaceInode(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    return std::nullopt;
  }
  return info.st_ino;
}

}  // namespace

bool RunIp(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{IpProgram()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const int status = RunProgram(argv);
  if (status != 0) {
    std::string line;
    for (const auto& part : argv) line += part + " ";
    std::fprintf(stderr, "lan harness: '%s' failed (status %d)\n", line.c_str(), status);
  }
  return status == 0;
}

namespace {

bool Ip(const std::vector<std::string>& arguments) { return RunIp(arguments); }

// Signal 0 only tests existence; EPERM means the process exists under another user, so it counts
// as alive.
bool ProcessAlive(long pid) { return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

// "wl-host-<pid>" or "wl-lan-<pid>-<n>": the pid of the run that made it.
std::optional<long> OwnerOfNamespace(std::string_view name) {
  std::string_view rest;
  if (name.starts_with("wl-host-")) {
    rest = name.substr(8);
  } else if (name.starts_with("wl-lan-")) {
    rest = name.substr(7);
  } else {
    return std::nullopt;
  }
  // For wl-lan-123-4 rest becomes 123-4 and then 123; for wl-host-123 there is no dash and all of
  // it stays.
  rest = rest.substr(0, rest.find('-'));
  if (rest.empty() || rest.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  return std::stol(std::string(rest));
}

std::vector<std::string> NamedNamespaces() {
  std::vector<std::string> names;
  // With the error code, a missing namespace directory gives an empty list instead of an
  // exception.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(kNetnsDirectory, error)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

void DeleteNamespacesOf(long pid, bool only_dead) {
  for (const auto& name : NamedNamespaces()) {
    const auto owner = OwnerOfNamespace(name);
    // only_dead true deletes the namespaces of every run whose process is gone and ignores pid;
    // false deletes just those named with pid.
    if (!owner || (only_dead ? ProcessAlive(*owner) : *owner != pid)) {
      continue;
    }
    Ip({"netns", "delete", name});
  }
}

bool CreateHostNamespace(const std::string& name) {
  const std::string address = std::string(kHostAddress) + "/" + std::to_string(kLanPrefix);
  // The chain stops at the first failing command; whatever was already built stays until RunOuter
  // deletes this pid's namespaces.
  return Ip({"netns", "add", name}) && Ip({"-n", name, "link", "set", "lo", "up"}) &&
         // A bridge's own address follows its ports' unless it is set: a
         // device would then keep sending to the address of a port gone.
         Ip({"-n", name, "link", "add", kBridge, "address", kBridgeAddress, "type", "bridge", "stp_state", "0",
             "forward_delay", "0"}) &&
         Ip({"-n", name, "addr", "add", address, "dev", kBridge}) &&
         Ip({"-n", name, "link", "set", kBridge, "up"}) &&
         Ip({"-n", name, "route", "add", "default", "dev", kBridge});
}

bool IsListingRun(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]).starts_with("--gtest_list_tests")) {
      return true;
    }
  }
  return false;
}

std::string OwnExecutable() {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/self/exe", error).string();
}

int RunInner(int argc, char** argv, const std::string& host_namespace, ino_t origin_inode,
             const std::string& work_dir) {
  const std::string executable = OwnExecutable();
  if (executable.empty()) {
    std::fprintf(stderr, "lan harness: cannot find own executable\n");
    return 1;
  }
  std::vector<std::string> arguments{executable};
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  // Set before spawning, so the re-executed child inherits them through environ.
  setenv(kChildOfVariable, std::to_string(getpid()).c_str(), 1);
  setenv(kHostNamespaceVariable, host_namespace.c_str(), 1);
  setenv(kOriginInodeVariable, std::to_string(origin_inode).c_str(), 1);
  setenv(kWorkDirVariable, work_dir.c_str(), 1);
  const pid_t child = SpawnInNamespace(host_namespace, arguments);
  if (child < 0) {
    return 1;
  }
  // Set before the handlers go in, so any forwarded signal has a target.
  g_inner_pid = child;
  struct sigaction forward {};
  forward.sa_handler = ForwardSignal;
  sigaction(SIGTERM, &forward, nullptr);
  sigaction(SIGINT, &forward, nullptr);
  sigaction(SIGHUP, &forward, nullptr);
  int status = 0;
  // The handlers have no SA_RESTART, so a forwarded signal interrupts waitpid; it is retried.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  g_inner_pid = 0;
  if (WIFEXITED(status)) {
    return WEXITSTATUS(status);
  }
  std::fprintf(stderr, "lan harness: the test run died of signal %d\n", WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  return 1;
}

int RunOuter(int argc, char** argv) {
  const long pid = getpid();
  // Clears namespaces of earlier runs that died; this run's pid is alive, so its own are
  // untouched.
  DeleteNamespacesOf(pid, /*only_dead=*/true);
  // Kept so the inner run can prove its namespace differs from the one it started in.
  const auto origin = NamespaceInode("/proc/self/ns/net");
  const std::string host_namespace = "wl-host-" + std::to_string(pid);
  std::string work_dir = "/tmp/wl-lan-" + std::to_string(pid) + "-XXXXXX";
  if (!origin || mkdtemp(work_dir.data()) == nullptr) {
    std::fprintf(stderr, "lan harness: cannot prepare the run\n");
    return 1;
  }
  int result = 1;
  if (CreateHostNamespace(host_namespace)) {
    result = RunInner(argc, argv, host_namespace, *origin, work_dir);
  } else {
    std::fprintf(stderr,
                 "lan harness: cannot create the test's network namespaces (root and iproute2 are needed); "
                 "refusing to run the network tests on the machine's own network\n");
  }
  // Runs whether or not setup or the tests succeeded, removing every namespace named with this
  // pid.
  DeleteNamespacesOf(pid, /*only_dead=*/false);
  std::error_code error;
  std::filesystem::remove_all(work_dir, error);
  return result;
}

// Any interface other than lo or one named with the wlt- prefix fails the check, as does a failure
// to list them.
bool OnlyHarnessInterfaces() {
  std::unique_ptr<struct if_nameindex, decltype(&if_freenameindex)> names(if_nameindex(), &if_freenameindex);
  if (!names) {
    return false;
  }
  for (const struct if_nameindex* entry = names.get(); entry->if_index != 0; ++entry) {
    const std::string_view name = entry->if_name;
    if (name != "lo" && !name.starts_with("wlt-")) {
      std::fprintf(stderr, "lan harness: unexpected interface %s in the test namespace\n", entry->if_name);
      return false;
    }
  }
  return true;
}

bool CheckIsolation() {
  const char* host_namespace = std::getenv(kHostNamespaceVariable);
  const char* origin_text = std::getenv(kOriginInodeVariable);
  if (host_namespace == nullptr || origin_text == nullptr) {
    return false;
  }
  const auto own = NamespaceInode("/proc/self/ns/net");
  const auto expected = NamespaceInode(std::string(kNetnsDirectory) + "/" + host_namespace);
  // The own namespace must be the very one this run was given and not the outer run's; inodes
  // compare as decimal text.
  if (!own || !expected || *own != *expected || std::to_string(*own) == origin_text) {
    std::fprintf(stderr, "lan harness: not in the namespace %s made for this run\n", host_namespace);
    return false;
  }
  return OnlyHarnessInterfaces();
}

}  // namespace

pid_t SpawnInNamespace(const std::string& network_namespace, const std::vector<std::string>& argv) {
  const std::string path = std::string(kNetnsDirectory) + "/" + network_namespace;
  // Opened before fork so the child has only setns left to do.
  const int namespace_fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (namespace_fd < 0) {
    std::fprintf(stderr, "lan harness: cannot open %s: %s\n", path.c_str(), std::strerror(errno));
    return -1;
  }
  std::vector<std::string> copy = argv;
  std::vector<char*> raw;
  for (auto& argument : copy) raw.push_back(argument.data());
  raw.push_back(nullptr);
  // Taken before fork: if the parent dies before PR_SET_PDEATHSIG takes hold, getppid differs and
  // the child exits 126 instead of running unwatched.
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child == 0) {
    // Only async-signal-safe calls from here on.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent || setns(namespace_fd, CLONE_NEWNET) != 0) {
      _exit(126);
    }
    // execv does not search PATH, so argv[0] must be a path; 127 means the exec failed.
    execv(raw[0], raw.data());
    _exit(127);
  }
  close(namespace_fd);
  if (child < 0) {
    std::perror("lan harness: fork");
  }
  return child;
}

int RunProgram(const std::vector<std::string>& argv) {
  std::vector<char*> raw;
  std::vector<std::string> copy = argv;
  for (auto& argument : copy) raw.push_back(argument.data());
  raw.push_back(nullptr);
  pid_t pid = 0;
  // Gives -1 for a failed spawn, a failed wait or an abnormal end; otherwise the exit code.
  if (posix_spawnp(&pid, raw[0], nullptr, nullptr, raw.data(), environ) != 0) {
    return -1;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool InIsolatedNetwork() {
  // Checked once per process; later calls reuse the first answer.
  static const bool isolated = CheckIsolation();
  return isolated;
}

std::string HostNamespace() {
  const char* name = std::getenv(kHostNamespaceVariable);
  return InIsolatedNetwork() && name != nullptr ? name : "";
}

std::string WorkDirectory() {
  const char* directory = std::getenv(kWorkDirVariable);
  return directory != nullptr ? directory : "/tmp";
}

int RunInLanNamespace(int argc, char** argv, const std::function<int(int, char**)>& body) {
  // A listing run goes straight to the body, so listing tests needs no namespace or root.
  if (IsListingRun(argc, argv)) {
    return body(argc, argv);
  }
  if (std::getenv(kChildOfVariable) == nullptr) {
    return RunOuter(argc, argv);
  }
  if (!InIsolatedNetwork()) {
    std::fprintf(stderr, "lan harness: refusing to run outside the test's own network namespace\n");
    return 1;
  }
  return body(argc, argv);
}

UdpCounters ReadUdpCounters() {
  std::ifstream snmp("/proc/self/net/snmp");
  std::string names;
  std::string values;
  UdpCounters counters;
  // The file holds pairs of lines, names then values, matched by position; counters keep their
  // defaults if no Udp pair is found.
  while (std::getline(snmp, names) && std::getline(snmp, values)) {
    if (!names.starts_with("Udp:")) continue;
    std::istringstream name_list(names);
    std::istringstream value_list(values);
    std::string name;
    std::string value;
    while (name_list >> name && value_list >> value) {
      if (name == "InDatagrams") counters.delivered = std::stoll(value);
      if (name == "RcvbufErrors") counters.dropped = std::stoll(value);
    }
    break;
  }
  return counters;
}

}  // namespace wl::test
