#pragma once
#include <memory>
#include <string>

#include "app/broadcast_view.h"

class QLineEdit;
class QStyle;

namespace wl::app {

class FrmBroadcase;

// The device classes' view of the main window, on its Qt controls.
class FrmBroadcaseView final : public BroadcastView {
 public:
  explicit FrmBroadcaseView(FrmBroadcase& window);
  ~FrmBroadcaseView() override;
  FrmBroadcaseView(const FrmBroadcaseView&) = delete;
  FrmBroadcaseView& operator=(const FrmBroadcaseView&) = delete;

  void ClearLines() override;
  void AddLine(const std::string& line) override;
  int LineCount() const override;
  std::string Line(int index) const override;
  int SelectedLine() const override;
  void SelectLine(int index) override;

  std::string Text(EditBox box) const override;
  void SetText(EditBox box, const std::string& text) override;
  void SetPasswordChar(EditBox box, char passwordChar) override;

  bool RandomChecked() const override;

  void SetImageHeight(int twips) override;
  void SetWindowOuterHeight(int twips) override;
  void RestoreStartSize() override;
  void SetMacRowReachable(bool reachable) override;

  ui::WindowId WindowHandle() const override;

 private:
  QLineEdit* Box(EditBox box) const;

  FrmBroadcase& window_;
  // Draws "*" as the password character; set on the boxes that mask.
  std::unique_ptr<QStyle> maskingStyle_;
};

}  // namespace wl::app
