/*
 * Builds an open request for the address with show command kShow and empty parameters and
 * directory.
 */
#include "platform/shell/shell.h"

namespace wl::sys {

bool ShellOpen(Shell& shell, std::string_view address, ui::WindowId window) {
  ShellRequest request;
  request.window = window;
  request.operation = "open";
  request.file = std::string(address);
  request.show_command = kShow;
  return shell.Execute(request);
}

}  // namespace wl::sys
