#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/colour.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/geometry.h"
#include "platform/gdi/std_font.h"
#include "platform/ui/control_host.h"

namespace wl::controls {

namespace themes {
struct Theme;
}
class PanelCache;
class IconImageCache;

using gdi::Colour;

// Booleans of the control are 16-bit values: True = -1, False = 0.
using VbBool = std::int16_t;
inline constexpr VbBool kTrue = -1;
inline constexpr VbBool kFalse = 0;

// One colour triplet of a gradient line, in 24-bit pixel order.
struct ColourTriplet {
  std::uint8_t blue = 0;
  std::uint8_t green = 0;
  std::uint8_t red = 0;
};

// The events a LumenButton raises to its host. By-reference arguments can be
// changed by the handler; the control reads them back.
struct LumenButtonEvents {
  std::function<void()> Click;
  std::function<void()> DoubleClick;
  std::function<void(std::int16_t& KeyCode, std::int16_t& Shift)> KeyDown;
  std::function<void(std::int16_t& KeyAscii)> KeyPress;
  std::function<void(std::int16_t& KeyCode, std::int16_t& Shift)> KeyUp;
  std::function<void(std::int16_t& Button, std::int16_t& Shift, float& X, float& Y)> MouseDown;
  std::function<void(std::int16_t& Button, std::int16_t& Shift, float& X, float& Y)> MouseMove;
  std::function<void(std::int16_t& Button, std::int16_t& Shift, float& X, float& Y)> MouseUp;
  std::function<void(std::int32_t X, std::int32_t Y)> MouseEnters;
  std::function<void(std::int32_t X, std::int32_t Y)> MouseLeaves;
};

// The owner-drawn push button: three state flags, ten events, a 50 ms hover
// poll, nineteen persisted properties and a complete redraw after every change.
class LumenButton final : public ui::ControlHostClient {
 public:
  explicit LumenButton(ui::ControlHost& host);
  ~LumenButton() override;
  LumenButton(const LumenButton&) = delete;
  LumenButton& operator=(const LumenButton&) = delete;

  LumenButtonEvents Events;

  // Properties
  const std::string& Caption() const { return Caption_; }
  void SetCaption(const std::string& NewValue);
  Colour CaptionDisableColor() const { return CaptionDisableColor_; }
  void SetCaptionDisableColor(Colour NewValue);
  Colour ForeColor() const { return ForeColor_; }
  void SetForeColor(Colour NewValue);
  std::int32_t CaptionAlignment() const { return CaptionAlignment_; }
  void SetCaptionAlignment(std::int32_t NewValue);
  const gdi::FontRef& Font() const { return Font_; }
  void SetFont(const gdi::FontRef& NewValue);
  Colour CaptionEffectColor() const { return CaptionEffectColor_; }
  void SetCaptionEffectColor(Colour NewValue);
  std::int32_t CaptionEffect() const { return CaptionEffect_; }
  void SetCaptionEffect(std::int32_t NewValue);
  std::int16_t CaptionOffsetX() const { return CaptionOffsetX_; }
  void SetCaptionOffsetX(std::int16_t NewValue);
  std::int16_t CaptionOffsetY() const { return CaptionOffsetY_; }
  void SetCaptionOffsetY(std::int16_t NewValue);
  std::int16_t ShadowOffsetX() const { return ShadowOffsetX_; }
  void SetShadowOffsetX(std::int16_t NewValue);
  std::int16_t ShadowOffsetY() const { return ShadowOffsetY_; }
  void SetShadowOffsetY(std::int16_t NewValue);
  std::int32_t IconAlignment() const { return IconAlignment_; }
  void SetIconAlignment(std::int32_t NewValue);
  VbBool Icon() const { return Icon_; }
  void SetIcon(VbBool NewValue);
  const std::string& IconSource() const { return IconSource_; }
  void SetIconSource(const std::string& NewValue);
  std::int16_t TransparencyICO() const { return TransparencyICO_; }
  void SetTransparencyICO(std::int16_t NewValue);
  std::int32_t Theme() const { return Theme_; }
  void SetTheme(std::int32_t NewValue);
  VbBool Enabled() const { return Enabled_; }
  void SetEnabled(VbBool NewValue);
  VbBool FocusDottedRect() const { return FocusDottedRect_; }
  void SetFocusDottedRect(VbBool NewValue);
  std::int32_t RoundedValue() const { return RoundedValue_; }
  void SetRoundedValue(std::int32_t NewValue);

  // State, for hosts and tests to look at; only the handlers change it.
  VbBool Pressed() const { return Pressed_; }
  VbBool Hover() const { return Hover_; }
  VbBool HasFocus() const { return Focus_; }
  gdi::Point CursorPos() const { return CursorPos_; }
  gdi::Rect GradientRect() const { return GradientRect_; }

  // Public methods
  void About() {}
  // Four-corner bilinear blend, one row per platform call. Returns false on
  // failure (Width below 1, Height below 0); Height 0 draws nothing.
  bool DrawGradientFourColour(gdi::DeviceContext& ObjectHDC, std::int32_t Left, std::int32_t Top,
                              std::int32_t Width, std::int32_t Height, Colour TopLeftColour, Colour TopRightColour,
                              Colour BottomLeftColour, Colour BottomRightColour);

  // Persistence and lifecycle
  void InitDefaults();
  void LoadProperties(const ui::PropertyBag& bag);
  void SaveProperties(ui::PropertyBag& bag) const;
  void Shutdown();

  // Painting. Draws only; it does not show the surface (see Redraw()).
  void DrawButton();

  // Host notifications
  void HostClick() override;
  void HostDoubleClick() override;
  void HostGotFocus() override;
  void HostLostFocus() override;
  void HostKeyDown(std::int16_t keyCode, std::int16_t shift) override;
  void HostKeyPress(std::int16_t keyAscii) override;
  void HostKeyUp(std::int16_t keyCode, std::int16_t shift) override;
  void HostMouseDown(std::int16_t button, std::int16_t shift, float x, float y) override;
  void HostMouseMove(std::int16_t button, std::int16_t shift, float x, float y) override;
  void HostMouseUp(std::int16_t button, std::int16_t shift, float x, float y) override;
  void HostPaint() override;
  void HostInitProperties() override { InitDefaults(); }
  void HostReadProperties(const ui::PropertyBag& bag) override { LoadProperties(bag); }
  void HostWriteProperties(ui::PropertyBag& bag) override { SaveProperties(bag); }
  void HostTerminate() override { Shutdown(); }
  // The tmrCheck tick: the hover poll.
  void CheckTimerTick();

  // Gradient helpers (public so that they can be checked on their own)
  static std::uint8_t GetRed(Colour c) { return gdi::RedOf(c); }
  static std::uint8_t GetGreen(Colour c) { return gdi::GreenOf(c); }
  static std::uint8_t GetBlue(Colour c) { return gdi::BlueOf(c); }
  static std::int16_t ToColor16(std::uint16_t value) { return static_cast<std::int16_t>(value); }
  static float GradientStep(std::int16_t Diff, std::int32_t Count);
  static bool BuildGradientLine(std::vector<ColourTriplet>& line, std::int32_t Count, ColourTriplet start,
                                ColourTriplet end);
  void SetGradientRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
  void FillGradientRect(gdi::DeviceContext& hDC, std::int32_t mode, Colour colour1, Colour colour2);

  // Caption and focus rectangle; DrawCaption returns false when it fails as a whole.
  bool DrawCaption(const std::string& text, std::int32_t alignment);
  void DrawDottedFocusRect();
  // Draws the image of IconSource when Icon is True.
  void DrawIcon();

  ui::ControlHost& Host() { return host_; }

 private:
  // Redraws outside the host's paint request: DrawButton() draws over what the
  // surface holds, then the host is asked to show the surface. DrawButton()
  // itself only draws; HostPaint() calls it directly because the host shows
  // the surface after the paint request on its own.
  void Redraw();
  void Changed(std::string_view propertyName);  // notify the host, then Redraw()
  void StartOrStopCheckTimer();
  bool IsEnabled() const { return Enabled_ != kFalse; }
  std::string IconMessageTitle() const;

  ui::ControlHost& host_;

  // Members in their declared order
  std::string Caption_;
  Colour CaptionDisableColor_ = 0;
  Colour ForeColor_ = 0;
  std::int32_t CaptionAlignment_ = 0;
  gdi::FontRef Font_;
  Colour CaptionEffectColor_ = 0;
  std::int32_t CaptionEffect_ = 0;
  std::int16_t CaptionOffsetX_ = 0;
  std::int16_t CaptionOffsetY_ = 0;
  std::int16_t ShadowOffsetX_ = 0;
  std::int16_t ShadowOffsetY_ = 0;
  std::int32_t IconAlignment_ = 0;
  VbBool Icon_ = kFalse;
  std::string IconSource_;
  std::uint8_t TransparencyICO_ = 0;
  std::int32_t Theme_ = 0;
  gdi::Point CursorPos_{};
  VbBool Pressed_ = kFalse;
  VbBool Hover_ = kFalse;
  VbBool Focus_ = kFalse;
  VbBool Enabled_ = kFalse;
  VbBool FocusDottedRect_ = kFalse;
  std::int32_t RoundedValue_ = 0;
  gdi::Rect GradientRect_{};

  // Painting (draw_button.cpp)
  struct RegionShape {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t corner = 0;
    friend bool operator==(const RegionShape&, const RegionShape&) = default;
  };
  // The window region is handed to the host only when its shape changes, so
  // that the host's repaint after a new region cannot start a chain of paints.
  bool ApplyWindowRegion();  // false when the surface size cannot be rounded
  void DrawThemeLooks(const themes::Theme& theme);
  std::optional<RegionShape> appliedRegion_;
  // Four-corner blends already computed, by size and corner colours (gradient.cpp).
  std::shared_ptr<PanelCache> panelCache_;
  // The icon's image, kept between redraws while its file stays the same (draw_icon.cpp).
  std::shared_ptr<IconImageCache> iconImages_;
};

}  // namespace wl::controls
