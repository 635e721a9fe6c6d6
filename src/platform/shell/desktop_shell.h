#pragma once
#include "platform/shell/shell.h"

namespace wl::sys {

// Opens addresses and files with the desktop's default application
// (QDesktopServices). Only the "open" operation is known.
class DesktopShell final : public Shell {
 public:
  bool Execute(const ShellRequest& request) override;
};

}  // namespace wl::sys
