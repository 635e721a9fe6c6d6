#pragma once
#include <vector>

#include "platform/shell/shell.h"

namespace wl::sys {

// Stands in for the desktop in tests: keeps every request and opens nothing.
class RecordingShell final : public Shell {
 public:
  bool Execute(const ShellRequest& request) override;

  const std::vector<ShellRequest>& Requests() const { return requests_; }
  void SetResult(bool result) { result_ = result; }
  void Clear() { requests_.clear(); }

 private:
  std::vector<ShellRequest> requests_;
  bool result_ = true;
};

}  // namespace wl::sys
