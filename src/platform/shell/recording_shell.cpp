/*
 * Appends each request in order and returns the preset result.
 */
#include "platform/shell/recording_shell.h"

namespace wl::sys {

bool RecordingShell::Execute(const ShellRequest& request) {
  requests_.push_back(request);
  return result_;
}

}  // namespace wl::sys
