/*
 * Draws one LumenButton the way a test host would see it and returns the host surface's pixels.
 * Properties are set on a fresh control first, then one paint is requested, then the hover, focus
 * and press notifications arrive in that order. The pixels are copied before Shutdown, so the
 * picture does not depend on what shutting down does.
 */
#include "button_render.h"

#include "test_host.h"

namespace wl::controls::testing {

Image RenderButton(const ButtonSpec& spec) {
  TestHost host(spec.width, spec.height);
  host.SetDisplayName("render_button");
  LumenButton button(host);
  button.InitDefaults();

  button.SetCaption(spec.caption);
  button.SetFont(gdi::MakeFont(spec.font, spec.size, spec.bold));
  button.SetTheme(spec.theme);
  button.SetCaptionEffect(spec.effect);
  button.SetCaptionAlignment(spec.align);
  button.SetRoundedValue(spec.rounded);
  button.SetFocusDottedRect(spec.dotted ? kTrue : kFalse);
  if (spec.foreColour) button.SetForeColor(*spec.foreColour);
  if (!spec.iconFile.empty()) {
    button.SetIconSource(spec.iconFile);
    button.SetIconAlignment(spec.iconAlignment);
    button.SetTransparencyICO(spec.iconOpacity);
    button.SetIcon(kTrue);
  }
  if (spec.configure) spec.configure(button);
  if (!spec.enabled) {
    button.SetEnabled(kFalse);
    button.SetTheme(spec.theme);
  }

  button.HostPaint();
  if (spec.hover) {
    host.MoveCursor({500, 300}, TestHost::kOwnWindow);
    button.CheckTimerTick();
  }
  if (spec.focus) button.HostGotFocus();
  if (spec.pressed) {
    // The press lands at the middle by integer halves: an 89 x 25 button gives (44, 12).
    button.HostMouseDown(1, 0, static_cast<float>(spec.width / 2), static_cast<float>(spec.height / 2));
  }
  if (spec.disableAfterFlags) button.SetEnabled(kFalse);

  Image image = ImageOf(host.Surface().Pixels());
  button.Shutdown();
  return image;
}

}  // namespace wl::controls::testing
