#include "controls/lumen_button/lumen_button.h"

namespace wl::controls {

// The icon is drawn by the image library, which is not part of the program
// yet: until then an icon, even when switched on, draws nothing.
void LumenButton::DrawIcon() {
  if (Icon_ != kTrue) return;
}

}  // namespace wl::controls
