#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

// Runs network tests inside network namespaces of their own, never on the
// machine's network.
//
// A test program's main calls RunInLanNamespace. In the first (outer) run it
// creates the "host" namespace wl-host-<pid>: lo up, a bridge wlt-br0 with the
// address 10.77.0.1/24 and the default route through it, so that even
// 255.255.255.255 leaves through the bridge. It then runs the same program
// again inside that namespace (setns before exec), waits for it, and deletes every
// namespace it and its inner run made, also when the inner run crashed.
// Namespaces that an earlier, killed run left behind are swept first.
//
// The inner run checks that its network namespace is the one made for it
// (not the one the outer run started in, and no interface but lo and the
// harness's own) before the body runs; simulated devices live in further
// namespaces wl-lan-<pid>-<n> whose veth joins the bridge (SimulatedDevice).
//
// When the namespaces cannot be made (no root, no iproute2) or the check
// fails, the run fails; it never falls back to the machine's network.
// A run that only lists the tests (--gtest_list_tests) needs no namespace.
// WL_LAN_IP_PROGRAM names another ip program (the refusal tests use one that
// always fails).
namespace wl::test {

inline constexpr const char* kHostAddress = "10.77.0.1";
inline constexpr const char* kLanNetmask = "255.255.255.0";
inline constexpr int kLanPrefix = 24;
inline constexpr const char* kBridge = "wlt-br0";
inline constexpr const char* kBridgeAddress = "02:77:00:00:00:01";  // locally administered

int RunInLanNamespace(int argc, char** argv, const std::function<int(int, char**)>& body);

// True inside the inner run, in the namespace made for it.
bool InIsolatedNetwork();
// Name of the host namespace of this run ("" outside the inner run).
std::string HostNamespace();
// Directory for logs of this run (removed by the outer run afterwards).
std::string WorkDirectory();
// Starts a program (no shell) with its network in the named namespace; it is
// killed when the calling thread's process ends. Returns its pid, or -1.
pid_t SpawnInNamespace(const std::string& network_namespace, const std::vector<std::string>& argv);
// Runs iproute2's ip with these arguments; true when it succeeded.
bool RunIp(const std::vector<std::string>& arguments);
// Runs a program (no shell) and returns its exit status, -1 when it could not run.
int RunProgram(const std::vector<std::string>& argv);
// UDP datagrams the kernel has delivered to sockets of this network
// namespace so far, and those it dropped for a full receive buffer
// (/proc/self/net/snmp); -1 when unknown.
struct UdpCounters {
  long long delivered = -1;
  long long dropped = -1;
};
UdpCounters ReadUdpCounters();

}  // namespace wl::test
