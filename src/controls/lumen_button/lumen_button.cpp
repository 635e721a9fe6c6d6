/*
 * Holds the button's properties and reacts to host notifications. Each setter stores its value,
 * tells the host the property changed and redraws at once, so defaulting or loading redraws once
 * per setter. Mouse and key events go to the caller's handlers before the control changes its
 * pressed state, and a timer enabled only in user mode polls the cursor to track hover. The
 * control sets up the host's check timer with a handler bound to this object when constructed and
 * clears that handler when destroyed.
 */
#include "controls/lumen_button/lumen_button.h"

#include <optional>
#include <utility>

#include "controls/lumen_button/stored_value.h"

namespace wl::controls {
namespace {

// Interval of the hover poll in milliseconds.
constexpr std::int32_t kCheckInterval = 50;
constexpr std::int16_t kSpaceKey = 32;
constexpr std::int16_t kEnterKey = 13;
constexpr std::int16_t kLeftButton = 1;

constexpr Colour kNewCaptionDisableColor = gdi::MakeColour(0xD4, 0xD4, 0xD4);
constexpr Colour kNewCaptionEffectColor = gdi::MakeColour(0xFF, 0xFF, 0xFF);
// Default of CaptionEffectColor in the property bag; it is not the white that InitDefaults sets,
// and a value missing from the bag loads as this grey.
constexpr Colour kStoredCaptionEffectColor = gdi::MakeColour(0xC8, 0xC8, 0xC8);
// Icon sources shorter than this many UTF-16 units are refused by SetIcon.
constexpr std::size_t kShortestIconSource = 8;

constexpr const char* kCrLf = "\r\n";

VbBool ToVbBool(bool value) { return value ? kTrue : kFalse; }

// Any non-zero value assigned to a Boolean is True, and True is kept as -1,
// the one value that every test for True sees.
VbBool AsVbBool(VbBool value) { return ToVbBool(value != kFalse); }

// The caption colour of the disabled look that a theme brings with it.
std::optional<Colour> ThemeDisabledCaptionColour(std::int32_t theme) {
  // Only themes 1 to 9 bring a colour; any other theme leaves the disabled caption colour as it
  // is.
  switch (theme) {
    case 1:
    case 2:
    case 4:
    case 5:
    case 6:
      return gdi::MakeColour(0xB7, 0xB6, 0xBA);
    case 3:
      return gdi::MakeColour(0x9A, 0xB6, 0xC8);
    case 7:
    case 8:
    case 9:
      return gdi::MakeColour(0xC9, 0xC7, 0xBA);
    default:
      return std::nullopt;
  }
}

// Length of UTF-8 text in UTF-16 units, the unit in which text lengths count.
std::size_t TextLength(const std::string& text) {
  std::size_t length = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Counts lead bytes and single bytes, skipping continuation bytes: "aé" has three bytes and
    // length 2.
    if ((byte & 0xC0) != 0x80) ++length;  // a lead byte starts a character
    // A lead byte of 0xF0 or more starts a four-byte character, which adds a second unit, so it
    // counts 2 in all.
    if (byte >= 0xF0) ++length;           // outside the basic plane: two units
  }
  return length;
}

std::string IconSourceMessage(const std::string& firstLine, const std::string& secondLine) {
  std::string text = firstLine + kCrLf + kCrLf + secondLine + kCrLf;
  text += std::string("Icon Image Extention is: ") + kCrLf;
  text += std::string("*.bmp / *.gif / *.jpg / *.ico / *.png / *.wmf / *.emf / *.cur / *.jpeg") + kCrLf + kCrLf;
  text += std::string("For Example:") + kCrLf + "C:\\My Pic.bmp";
  return text;
}

template <class Handler, class... Args>
void Raise(const Handler& handler, Args&&... args) {
  // An unset handler is skipped, so an event without a subscriber does nothing.
  if (handler) handler(std::forward<Args>(args)...);
}

}  // namespace

// The timer is left disabled here; StartOrStopCheckTimer enables it once properties are defaulted
// or loaded, and only in user mode.
LumenButton::LumenButton(ui::ControlHost& host) : host_(host) {
  ui::Timer& timer = host_.CheckTimer();
  timer.SetEnabled(false);
  timer.SetInterval(kCheckInterval);
  timer.SetHandler([this] { CheckTimerTick(); });
}

LumenButton::~LumenButton() {
  ui::Timer& timer = host_.CheckTimer();
  timer.SetEnabled(false);
  // Clearing the handler drops the lambda that captures this, so the timer keeps no call into a
  // destroyed button.
  timer.SetHandler({});
}

// ---- Properties ------------------------------------------------------------

void LumenButton::SetCaption(const std::string& NewValue) {
  Caption_ = NewValue;
  Changed("Caption");
}

void LumenButton::SetCaptionDisableColor(Colour NewValue) {
  CaptionDisableColor_ = NewValue;
  Changed("CaptionDisableColor");
}

void LumenButton::SetForeColor(Colour NewValue) {
  ForeColor_ = NewValue;
  Changed("ForeColor");
}

void LumenButton::SetCaptionAlignment(std::int32_t NewValue) {
  CaptionAlignment_ = NewValue;
  // Choosing an alignment resets both caption offsets to zero.
  CaptionOffsetX_ = 0;
  CaptionOffsetY_ = 0;
  Changed("CaptionAlignment");
}

void LumenButton::SetFont(const gdi::FontRef& NewValue) {
  Font_ = NewValue;
  // The surface shares the object; without one it keeps the font it has.
  if (Font_) host_.Surface().SetFont(Font_);
  Changed("Font");
}

void LumenButton::SetCaptionEffectColor(Colour NewValue) {
  CaptionEffectColor_ = NewValue;
  Changed("CaptionEffectColor");
}

void LumenButton::SetCaptionEffect(std::int32_t NewValue) {
  CaptionEffect_ = NewValue;
  Changed("CaptionEffect");
}

void LumenButton::SetCaptionOffsetX(std::int16_t NewValue) {
  CaptionOffsetX_ = NewValue;
  Changed("CaptionOffsetX");
}

void LumenButton::SetCaptionOffsetY(std::int16_t NewValue) {
  CaptionOffsetY_ = NewValue;
  Changed("CaptionOffsetY");
}

void LumenButton::SetShadowOffsetX(std::int16_t NewValue) {
  ShadowOffsetX_ = NewValue;
  Changed("ShadowOffsetX");
}

void LumenButton::SetShadowOffsetY(std::int16_t NewValue) {
  ShadowOffsetY_ = NewValue;
  Changed("ShadowOffsetY");
}

void LumenButton::SetIconAlignment(std::int32_t NewValue) {
  IconAlignment_ = NewValue;
  Changed("IconAlignment");
}

void LumenButton::SetIcon(VbBool NewValue) {
  // Normalised first, so any non-zero value asks for the icon.
  NewValue = AsVbBool(NewValue);
  if (NewValue == kTrue) {
    // An empty source, or one of 1 to 7 UTF-16 units, shows a message and leaves the icon off; the
    // length is not checked against any file.
    const std::size_t length = TextLength(IconSource_);
    if (length == 0) {
      host_.MessageBox().Show(
          IconSourceMessage("Null Value!", "Plaese Enter Icon Image Source in IconSource."),
          ui::MessageButtons::Ok, ui::MessageIcon::None, IconMessageTitle());
      NewValue = kFalse;
    } else if (length < kShortestIconSource) {
      host_.MessageBox().Show(
          IconSourceMessage("Incorrect Source!", "Plaese Enter Correct Source in IconSource."),
          ui::MessageButtons::Ok, ui::MessageIcon::None, IconMessageTitle());
      NewValue = kFalse;
    }
  }
  Icon_ = NewValue;
  Changed("Icon");
}

void LumenButton::SetIconSource(const std::string& NewValue) {
  IconSource_ = NewValue;
  Changed("IconSource");
}

void LumenButton::SetTransparencyICO(std::int16_t NewValue) {
  // A value outside 0 to 100 shows a message and falls back to 100, the fully opaque default.
  if (NewValue < 0 || NewValue > 100) {
    host_.MessageBox().Show("Please Enter Between 0 TO 100 Value", ui::MessageButtons::Ok,
                            ui::MessageIcon::Critical, host_.ExeName());
    NewValue = 100;
  }
  TransparencyICO_ = static_cast<std::uint8_t>(NewValue);
  Changed("TransparencyICO");
}

void LumenButton::SetTheme(std::int32_t NewValue) {
  // While disabled, a theme with its own colour overwrites CaptionDisableColor; while enabled the
  // colour is left alone.
  if (!IsEnabled()) {
    if (const auto colour = ThemeDisabledCaptionColour(NewValue)) CaptionDisableColor_ = *colour;
  }
  Theme_ = NewValue;
  Changed("Theme");
}

void LumenButton::SetEnabled(VbBool NewValue) {
  Enabled_ = AsVbBool(NewValue);
  Changed("Enabled");
}

void LumenButton::SetFocusDottedRect(VbBool NewValue) {
  FocusDottedRect_ = AsVbBool(NewValue);
  Changed("FocusDottedRect");
}

void LumenButton::SetRoundedValue(std::int32_t NewValue) {
  RoundedValue_ = NewValue;
  Changed("RoundedValue");
}

std::string LumenButton::IconMessageTitle() const {
  // Builds the message title from the host's version: major 2, minor 0, revision 14 end it in
  // "2.0.14.".
  const ui::AppVersion version = host_.Version();
  return "Lumen Button 2007 Ver." + std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
         std::to_string(version.revision) + ".";
}

// Every setter and state change redraws through here: draw into the surface, then have the host
// show it.
void LumenButton::Redraw() {
  DrawButton();
  host_.PresentSurface();
}

// The host hears of the change before the redraw, so each setter call costs one full redraw.
void LumenButton::Changed(std::string_view propertyName) {
  host_.PropertyChanged(propertyName);
  Redraw();
}

// Polling runs only while the host reports user mode; otherwise the timer is switched off.
void LumenButton::StartOrStopCheckTimer() { host_.CheckTimer().SetEnabled(host_.AmbientUserMode()); }

// ---- Persistence and lifecycle ----------------------------------------------

void LumenButton::InitDefaults() {
  // Every setter runs once, each redrawing; SetIcon(kFalse) skips the source check, and
  // CaptionDisableColor comes last, replacing any colour that SetTheme chose.
  SetCaption(host_.AmbientDisplayName());
  SetIconSource("");
  SetForeColor(0);
  SetTheme(1);
  SetFocusDottedRect(kTrue);
  SetEnabled(kTrue);
  SetFont(host_.AmbientFont());
  SetIcon(kFalse);
  SetRoundedValue(5);
  SetTransparencyICO(100);
  SetCaptionAlignment(5);
  SetCaptionOffsetX(0);
  SetCaptionOffsetY(0);
  SetShadowOffsetX(2);
  SetShadowOffsetY(2);
  SetCaptionEffectColor(kNewCaptionEffectColor);
  SetCaptionEffect(1);
  SetIconAlignment(1);
  SetCaptionDisableColor(kNewCaptionDisableColor);
  StartOrStopCheckTimer();
}

void LumenButton::SaveProperties(ui::PropertyBag& bag) const {
  using ui::PropertyValue;
  // Numbers and colours are stored as 32-bit integers and flags as bools, with the same defaults
  // that LoadProperties falls back to.
  const auto number = [](auto value) { return PropertyValue{static_cast<std::int32_t>(value)}; };
  const auto flag = [](VbBool value) { return PropertyValue{value != kFalse}; };
  bag.WriteProperty("Caption", Caption_, std::string());
  bag.WriteProperty("IconSource", IconSource_, std::string());
  bag.WriteProperty("ForeColor", number(ForeColor_), number(0));
  bag.WriteProperty("CaptionDisableColor", number(CaptionDisableColor_), number(kNewCaptionDisableColor));
  bag.WriteProperty("CaptionEffectColor", number(CaptionEffectColor_), number(kStoredCaptionEffectColor));
  bag.WriteProperty("CaptionEffect", number(CaptionEffect_), number(1));
  bag.WriteProperty("CaptionOffsetX", number(CaptionOffsetX_), number(0));
  bag.WriteProperty("CaptionOffsetY", number(CaptionOffsetY_), number(0));
  bag.WriteProperty("ShadowOffsetX", number(ShadowOffsetX_), number(2));
  bag.WriteProperty("ShadowOffsetY", number(ShadowOffsetY_), number(2));
  bag.WriteProperty("Theme", number(Theme_), number(1));
  bag.WriteProperty("FocusDottedRect", flag(FocusDottedRect_), true);
  bag.WriteProperty("Enabled", flag(Enabled_), true);
  bag.WriteProperty("Font", Font_, host_.AmbientFont());
  bag.WriteProperty("Icon", flag(Icon_), false);
  bag.WriteProperty("RoundedValue", number(RoundedValue_), number(5));
  bag.WriteProperty("TransparencyICO", number(TransparencyICO_), number(100));
  bag.WriteProperty("CaptionAlignment", number(CaptionAlignment_), number(5));
  bag.WriteProperty("IconAlignment", number(IconAlignment_), number(1));
}

// A stored value that does not convert to its property's type is read as the
// key's stored default, so every setter still runs once.
void LumenButton::LoadProperties(const ui::PropertyBag& bag) {
  using ui::PropertyValue;
  const auto text = [&bag](std::string_view key, const std::string& fallback) {
    return StoredText(bag.ReadProperty(key, fallback)).value_or(fallback);
  };
  const auto int32 = [&bag](std::string_view key, std::int32_t fallback) {
    return StoredInt32(bag.ReadProperty(key, fallback)).value_or(fallback);
  };
  const auto int16 = [&bag](std::string_view key, std::int16_t fallback) {
    // 16-bit properties are read as 32-bit values and narrowed by StoredInt16; a value it rejects
    // gives the fallback.
    return StoredInt16(bag.ReadProperty(key, std::int32_t{fallback})).value_or(fallback);
  };
  const auto colour = [&int32](std::string_view key, Colour fallback) {
    return static_cast<Colour>(int32(key, static_cast<std::int32_t>(fallback)));
  };
  const auto flag = [&bag](std::string_view key, bool fallback) {
    return ToVbBool(StoredBool(bag.ReadProperty(key, fallback)).value_or(fallback));
  };

  SetCaption(text("Caption", ""));
  SetIconSource(text("IconSource", ""));
  SetCaptionDisableColor(colour("CaptionDisableColor", kNewCaptionDisableColor));
  SetCaptionEffectColor(colour("CaptionEffectColor", kStoredCaptionEffectColor));
  SetCaptionEffect(int32("CaptionEffect", 1));
  SetCaptionOffsetY(int16("CaptionOffsetY", 0));
  SetCaptionOffsetX(int16("CaptionOffsetX", 0));
  SetShadowOffsetY(int16("ShadowOffsetY", 2));
  SetShadowOffsetX(int16("ShadowOffsetX", 2));
  SetForeColor(colour("ForeColor", 0));
  SetTheme(int32("Theme", 1));
  SetFocusDottedRect(flag("FocusDottedRect", true));
  SetEnabled(flag("Enabled", true));
  const gdi::FontRef ambientFont = host_.AmbientFont();
  SetFont(StoredFont(bag.ReadProperty("Font", ambientFont)).value_or(ambientFont));
  // Icon is set after IconSource, so the source check in SetIcon sees the loaded source.
  SetIcon(flag("Icon", false));
  SetRoundedValue(int32("RoundedValue", 5));
  SetTransparencyICO(int16("TransparencyICO", 100));
  SetCaptionAlignment(int32("CaptionAlignment", 5));
  SetIconAlignment(int32("IconAlignment", 1));
  // Polling starts only after every property is in place.
  StartOrStopCheckTimer();
}

// Stops polling and clears the pressed, hover and focus states before clearing the surface.
void LumenButton::Shutdown() {
  host_.CheckTimer().SetEnabled(false);
  Pressed_ = kFalse;
  Hover_ = kFalse;
  Focus_ = kFalse;
  host_.Surface().Cls();
}

// ---- Host notifications ------------------------------------------------------
// Mouse and key events are raised first; the control then tests the arguments
// as the handler left them. While disabled, every one of them is ignored.

void LumenButton::HostClick() {
  if (!IsEnabled()) return;
  Raise(Events.Click);
}

void LumenButton::HostDoubleClick() {
  if (!IsEnabled()) return;
  Raise(Events.DoubleClick);
}

void LumenButton::HostGotFocus() {
  if (!IsEnabled()) return;
  Focus_ = kTrue;
  Redraw();
}

void LumenButton::HostLostFocus() {
  if (!IsEnabled()) return;
  Focus_ = kFalse;
  Redraw();
}

void LumenButton::HostKeyDown(std::int16_t keyCode, std::int16_t shift) {
  if (!IsEnabled()) return;
  Raise(Events.KeyDown, keyCode, shift);
  // Space presses the button on key down and releases it on key up; Enter is handled in
  // HostKeyPress instead.
  if (keyCode == kSpaceKey) {
    Pressed_ = kTrue;
    Redraw();
  }
}

void LumenButton::HostKeyPress(std::int16_t keyAscii) {
  if (!IsEnabled()) return;
  Raise(Events.KeyPress, keyAscii);
  // Enter raises Click right after KeyPress, without a pressed look.
  if (keyAscii == kEnterKey) Raise(Events.Click);
}

void LumenButton::HostKeyUp(std::int16_t keyCode, std::int16_t shift) {
  if (!IsEnabled()) return;
  Raise(Events.KeyUp, keyCode, shift);
  if (keyCode == kSpaceKey) {
    Pressed_ = kFalse;
    Redraw();
  }
}

void LumenButton::HostMouseDown(std::int16_t button, std::int16_t shift, float x, float y) {
  if (!IsEnabled()) return;
  Raise(Events.MouseDown, button, shift, x, y);
  if (button == kLeftButton) {
    Pressed_ = kTrue;
    Redraw();
  }
}

void LumenButton::HostMouseMove(std::int16_t button, std::int16_t shift, float x, float y) {
  if (!IsEnabled()) return;
  Raise(Events.MouseMove, button, shift, x, y);
}

void LumenButton::HostMouseUp(std::int16_t button, std::int16_t shift, float x, float y) {
  if (!IsEnabled()) return;
  Raise(Events.MouseUp, button, shift, x, y);
  if (button == kLeftButton) {
    Pressed_ = kFalse;
    Redraw();
  }
}

void LumenButton::HostPaint() {
  // Clears and draws but, unlike Redraw, does not ask the host to present the surface.
  host_.Surface().Cls();
  DrawButton();
}

// The hover poll. The timer is stopped while it runs, so the next poll comes a
// full interval after this one ends; enter and leave are raised after the
// state change and the redraw.
void LumenButton::CheckTimerTick() {
  // While disabled, each tick returns at once and the timer keeps running, so hover tracking
  // resumes as soon as the button is enabled.
  if (!IsEnabled()) return;
  ui::Timer& timer = host_.CheckTimer();
  timer.SetEnabled(false);
  CursorPos_ = host_.CursorPos();
  // Hover means the window under the cursor is this control's own window; any other window there
  // counts as outside.
  const bool overOwnWindow = host_.WindowFromPoint(CursorPos_) == host_.Window();
  if (Hover_ == kFalse && overOwnWindow) {
    Hover_ = kTrue;
    Redraw();
    Raise(Events.MouseEnters, CursorPos_.x, CursorPos_.y);
  } else if (Hover_ != kFalse && !overOwnWindow) {
    Hover_ = kFalse;
    Redraw();
    Raise(Events.MouseLeaves, CursorPos_.x, CursorPos_.y);
  }
  // Re-enabled only after the redraw and the handlers, so a slow handler delays the next poll
  // instead of overlapping it.
  timer.SetEnabled(true);
}

}  // namespace wl::controls
