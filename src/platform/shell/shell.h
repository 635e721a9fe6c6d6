#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/window_id.h"

namespace wl::sys {

// One request to the desktop to act on a document or address, such as
// opening "http://192.168.1.10" in the default browser. The file is always
// handed over as one argument; nothing is ever run through a command shell.
struct ShellRequest {
  ui::WindowId window;
  std::string operation;
  std::string file;
  std::string parameters;
  std::string directory;
  std::int32_t show_command = 0;

  friend bool operator==(const ShellRequest&, const ShellRequest&) = default;
};

inline constexpr std::int32_t kShowNormal = 1;
inline constexpr std::int32_t kShow = 5;

class Shell {
 public:
  virtual ~Shell() = default;
  // True when the desktop accepted the request. Callers may ignore it.
  virtual bool Execute(const ShellRequest& request) = 0;
};

// The "open" request with show command 5 and no parameters or directory.
bool ShellOpen(Shell& shell, std::string_view address, ui::WindowId window = {});

}  // namespace wl::sys
