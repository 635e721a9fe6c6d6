#pragma once

namespace wl::sys {

// Lets every event that is pending for the calling thread run (posted events,
// timers, socket notifications, input), then returns without waiting for more.
void DoEvents();

}  // namespace wl::sys
