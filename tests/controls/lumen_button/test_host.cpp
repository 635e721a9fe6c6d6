/*
 * Implements the recording side of the test host. Each call the control makes is counted, kept or
 * written to the journal, and the cursor lookup answers only for the point the test set last.
 */
#include "test_host.h"

namespace wl::controls::testing {

TestHost::TestHost(std::int32_t width, std::int32_t height)
    : surface_(width, height), ambientFont_(gdi::MakeFont("Arial", 12, true)) {
  // Timer switches share the journal with presents and change notices, so a test can check their
  // order.
  timer_.OnSwitch = [this](bool enabled) { Note(enabled ? "timer:on" : "timer:off"); };
}

void TestHost::PresentSurface() {
  ++presentCount_;
  Note("present");
}

void TestHost::SetWindowRegion(std::unique_ptr<gdi::Region> region, bool redraw) {
  region_ = std::move(region);
  regionRedraw_ = redraw;
  ++regionCount_;
}

void TestHost::PropertyChanged(std::string_view propertyName) {
  changed_.emplace_back(propertyName);
  Note("changed:" + std::string(propertyName));
  if (OnPropertyChanged) OnPropertyChanged(propertyName);
}

ui::WindowId TestHost::WindowFromPoint(gdi::Point screenPoint) const {
  // Only the exact point given to MoveCursor maps to a window; every other point gives an empty
  // WindowId.
  return screenPoint == cursor_ ? windowUnderCursor_ : ui::WindowId{};
}

void TestHost::MoveCursor(gdi::Point screenPoint, ui::WindowId windowUnderCursor) {
  cursor_ = screenPoint;
  windowUnderCursor_ = windowUnderCursor;
}

void TestHost::ClearRecords() {
  journal_.clear();
  changed_.clear();
  presentCount_ = 0;
  regionCount_ = 0;
  // Recorded message boxes are dropped as well; the last region and its redraw flag stay.
  messages_.Clear();
}

}  // namespace wl::controls::testing
