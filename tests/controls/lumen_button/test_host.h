#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/drawing_surface.h"
#include "platform/ui/control_host.h"
#include "platform/ui/recording_message_boxes.h"
#include "fake_timer.h"

namespace wl::controls::testing {

// A control host without a window: a real drawing surface, a fake timer, a
// cursor and a window under it that the test sets, recorded message boxes,
// and a journal of the calls the control makes ("changed:Caption",
// "present", "timer:on", "timer:off"; window regions are counted instead), to which tests add their own
// entries (event handlers) to check the order of things.
class TestHost final : public ui::ControlHost {
 public:
  static constexpr ui::WindowId kOwnWindow{0x1001};
  static constexpr ui::WindowId kOtherWindow{0x2002};

  explicit TestHost(std::int32_t width = 200, std::int32_t height = 134);

  // ControlHost
  gdi::DrawingSurface& Surface() override { return surface_; }
  void PresentSurface() override;
  ui::WindowId Window() const override { return kOwnWindow; }
  void SetWindowRegion(std::unique_ptr<gdi::Region> region, bool redraw) override;
  std::string AmbientDisplayName() const override { return displayName_; }
  gdi::FontRef AmbientFont() const override { return ambientFont_; }
  bool AmbientUserMode() const override { return userMode_; }
  void PropertyChanged(std::string_view propertyName) override;
  ui::Timer& CheckTimer() override { return timer_; }
  gdi::Point CursorPos() const override { return cursor_; }
  ui::WindowId WindowFromPoint(gdi::Point screenPoint) const override;
  ui::MessageBoxes& MessageBox() override { return messages_; }
  std::string ExeName() const override { return exeName_; }
  ui::AppVersion Version() const override { return version_; }

  // Test controls
  void SetDisplayName(std::string name) { displayName_ = std::move(name); }
  void SetAmbientFont(gdi::FontRef font) { ambientFont_ = std::move(font); }
  void SetUserMode(bool userMode) { userMode_ = userMode; }
  void SetExeName(std::string name) { exeName_ = std::move(name); }
  void SetVersion(ui::AppVersion version) { version_ = version; }
  // Puts the cursor at a screen point over the given window.
  void MoveCursor(gdi::Point screenPoint, ui::WindowId windowUnderCursor);

  FakeTimer& Timer() { return timer_; }
  ui::RecordingMessageBoxes& Messages() { return messages_; }

  // Recorded calls
  std::vector<std::string>& Journal() { return journal_; }
  void Note(std::string entry) { journal_.push_back(std::move(entry)); }
  const std::vector<std::string>& ChangedProperties() const { return changed_; }
  int PresentCount() const { return presentCount_; }
  const gdi::Region* LastRegion() const { return region_.get(); }
  bool LastRegionRedraw() const { return regionRedraw_; }
  int RegionCount() const { return regionCount_; }
  // Called on every change notification, after it has been recorded.
  std::function<void(std::string_view propertyName)> OnPropertyChanged;
  // Forgets the journal, the change list and the counters (not the region).
  void ClearRecords();

 private:
  gdi::DrawingSurface surface_;
  FakeTimer timer_;
  ui::RecordingMessageBoxes messages_;
  std::string displayName_ = "LumenButton1";
  gdi::FontRef ambientFont_;
  bool userMode_ = true;
  std::string exeName_ = "Wirelark";
  ui::AppVersion version_{1, 0, 0};
  gdi::Point cursor_{};
  ui::WindowId windowUnderCursor_{};

  std::vector<std::string> journal_;
  std::vector<std::string> changed_;
  int presentCount_ = 0;
  std::unique_ptr<gdi::Region> region_;
  bool regionRedraw_ = false;
  int regionCount_ = 0;
};

}  // namespace wl::controls::testing
