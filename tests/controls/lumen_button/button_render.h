#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "controls/lumen_button/lumen_button.h"
#include "image.h"

namespace wl::controls::testing {

// One button to draw, with the state a host would bring about.
struct ButtonSpec {
  std::int32_t theme = 1;
  std::int32_t width = 89;
  std::int32_t height = 25;
  std::string caption;
  bool enabled = true;
  bool hover = false;
  bool focus = false;
  bool pressed = false;
  std::int32_t rounded = 5;
  bool dotted = true;
  std::int32_t effect = 1;
  std::int32_t align = 5;
  std::string font = "Arial";
  double size = 12;
  bool bold = true;
  std::optional<gdi::Colour> foreColour;
  // The icon: a picture file (none when empty), IconAlignment and TransparencyICO.
  std::string iconFile;
  std::int32_t iconAlignment = 1;
  std::int16_t iconOpacity = 100;
  // Further settings, applied after the ones above and before the paint request.
  std::function<void(LumenButton&)> configure;
  // Switch the control off after the flags have been set (the flags stay).
  bool disableAfterFlags = false;
};

// What the control's surface shows after: a new instance's initial values,
// the requested properties (a disabled control has its theme set again while
// disabled, as a load of stored properties does, so that it gets the theme's
// disabled caption colour), a paint request, then the flags through the
// control's notifications in the order a user brings them about: the cursor
// arrives (one hover poll), the focus comes, the left button goes down.
Image RenderButton(const ButtonSpec& spec);

}  // namespace wl::controls::testing
