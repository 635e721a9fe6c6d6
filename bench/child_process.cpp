/*
 * Makes throw-away folders and starts and ends child processes for the benches. TempFolder creates
 * a unique folder with mkdtemp and deletes it recursively on destruction. Spawn forks, points the
 * child's standard streams at /dev/null or a given descriptor, and execs with an explicit
 * environment. Stop first sends SIGTERM and then, if needed, SIGKILL, and reaps the child in both
 * cases.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace wl::bench {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "wl-bench-XXXXXX").string();
  // If mkdtemp fails, path_ stays empty; callers check for this, and the destructor then removes
  // nothing.
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::Sub(const char* name) const {
  const std::string sub = path_ + "/" + name;
  // mkdir's result is not checked, so a sub-folder that already exists is simply returned.
  mkdir(sub.c_str(), 0700);
  return sub;
}

std::vector<char*> CStrings(const std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  // The pointers point into texts. Exec's signature takes char*, hence the const_cast.
  for (const std::string& t : texts) pointers.push_back(const_cast<char*>(t.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int outFd) {
  // fork rather than posix_spawn: a child that shares this process's memory
  // until exec (as posix_spawn's does) reports this process's peak memory as
  // the floor of its own.
  std::vector<char*> args = CStrings(argv);
  std::vector<char*> envp = CStrings(env);
  const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(devNull, 0);
    dup2(outFd >= 0 ? outFd : devNull, 1);
    dup2(devNull, 2);
    // execve does not search PATH, so args[0] must be a full path. If exec fails, the child leaves
    // with _exit(127) and skips the parent's exit handlers.
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  close(devNull);
  return pid;
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  // 200 polls, 10 ms apart, wait about two seconds before forcing the end.
  for (int i = 0; i < 200; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

}  // namespace wl::bench
