// Throw-away folders and child processes, for the benches that run the
// project's programs.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace wl::bench {

// A folder removed with its contents when the owner ends.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }
  // A sub-folder (0700), made when missing.
  std::string Sub(const char* name) const;

 private:
  std::string path_;
};

// argv or env as the null-ended array that exec takes; the texts must outlive it.
std::vector<char*> CStrings(const std::vector<std::string>& texts);

// Starts argv with env; standard output to outFd (or nowhere), the rest to
// /dev/null. -1 when it cannot start.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int outFd);
// Ends the process (SIGTERM, then SIGKILL after two seconds) and reaps it.
void Stop(pid_t pid);

}  // namespace wl::bench
