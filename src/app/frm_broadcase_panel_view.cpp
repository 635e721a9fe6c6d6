/*
 * Maps the service panel's abstract boxes, status label and connect button onto the main window's
 * Qt controls. Text and SetText both go through Box, which picks the QLineEdit for a PanelBox, and
 * convert between std::string and QString.
 */
#include "app/frm_broadcase_panel_view.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/frm_broadcase.h"

namespace wl::app {

QLineEdit* FrmBroadcasePanelView::Box(PanelBox box) const {
  switch (box) {
    case PanelBox::Io:
      return window_.txtIO();
    case PanelBox::OutputFlags:
      return window_.txtHL();
    case PanelBox::UserCode:
      return window_.txtUserCode();
  }
  // Reached only for a PanelBox value outside the three listed ones.
  return nullptr;
}

std::string FrmBroadcasePanelView::Text(PanelBox box) const { return Box(box)->text().toStdString(); }

void FrmBroadcasePanelView::SetText(PanelBox box, const std::string& text) {
  Box(box)->setText(QString::fromStdString(text));
}

void FrmBroadcasePanelView::SetStatus(const std::string& text) {
  window_.lblStatus()->setText(QString::fromStdString(text));
}

// A graphical-style button shows its back colour as its face.
void FrmBroadcasePanelView::SetConnectBackColour(gdi::Colour colour) {
  QPushButton* button = window_.cmdConnect();
  QPalette palette = button->palette();
  // The colour keeps red in its low byte, green in the next and blue in the third, so 0x0000FF
  // paints the face red and 0x00FF00 green.
  palette.setColor(QPalette::Button, QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                                            static_cast<int>((colour >> 16) & 0xFF)));
  button->setPalette(palette);
}

}  // namespace wl::app
