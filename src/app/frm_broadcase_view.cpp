/*
 * Implements the device classes' view on the main window's Qt controls: the address list, four
 * edit boxes, the Random check box, the background image and the window size. Each call forwards
 * to a control the window exposes, and Box maps an EditBox to its QLineEdit. A style owned by the
 * view draws "*" in masked boxes; the destructor takes it off those boxes before the style is
 * freed, since the boxes live on.
 */
#include "app/frm_broadcase_view.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProxyStyle>

#include "app/frm_broadcase.h"
#include "platform/ui/control_widget.h"
#include "platform/ui/list_box.h"
#include "platform/ui/stretched_image.h"

namespace wl::app {
namespace {

// Answers "*" for the password-character hint and hands every other hint to the underlying style.
class AsteriskStyle final : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_LineEdit_PasswordCharacter) {
      return '*';
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

// Integer division truncates, so a twip count that is not a multiple of kTwipsPerPixel loses its
// remainder.
int ToPixels(int twips) { return twips / FrmBroadcase::kTwipsPerPixel; }

}  // namespace

FrmBroadcaseView::FrmBroadcaseView(FrmBroadcase& window)
    : window_(window), maskingStyle_(std::make_unique<AsteriskStyle>()) {}

FrmBroadcaseView::~FrmBroadcaseView() {
  // The boxes outlive this view; they must not keep the style.
  for (EditBox box : {EditBox::Ip, EditBox::Mask, EditBox::Mac, EditBox::OldMac}) {
    // Only boxes still using this view's style are reset; a box that was given another style keeps
    // it.
    if (QLineEdit* edit = Box(box); edit != nullptr && edit->style() == maskingStyle_.get()) {
      edit->setStyle(nullptr);
    }
  }
}

void FrmBroadcaseView::ClearLines() { window_.listIP()->Clear(); }

void FrmBroadcaseView::AddLine(const std::string& line) { window_.listIP()->AddItem(line); }

int FrmBroadcaseView::LineCount() const { return window_.listIP()->ListCount(); }

std::string FrmBroadcaseView::Line(int index) const { return window_.listIP()->List(index); }

int FrmBroadcaseView::SelectedLine() const { return window_.listIP()->ListIndex(); }

void FrmBroadcaseView::SelectLine(int index) { window_.listIP()->SetListIndex(index); }

QLineEdit* FrmBroadcaseView::Box(EditBox box) const {
  switch (box) {
    case EditBox::Ip:
      return window_.txtGetIP();
    case EditBox::Mask:
      return window_.txtGetMask();
    case EditBox::Mac:
      return window_.txtGetMAC();
    case EditBox::OldMac:
      return window_.txtOldMAC();
  }
  // Reached only for an EditBox value outside the four listed ones.
  return nullptr;
}

std::string FrmBroadcaseView::Text(EditBox box) const { return Box(box)->text().toStdString(); }

// The receive path fills the boxes after every read, mostly with the texts
// they hold already: those are left as they are rather than laid out anew.
void FrmBroadcaseView::SetText(EditBox box, const std::string& text) {
  const QString value = QString::fromStdString(text);
  QLineEdit* edit = Box(box);
  if (edit->text() != value) edit->setText(value);
}

void FrmBroadcaseView::SetPasswordChar(EditBox box, char passwordChar) {
  QLineEdit* edit = Box(box);
  // A zero character turns masking off; the masking style stays on the box and does nothing while
  // the echo mode is Normal.
  if (passwordChar == '\0') {
    edit->setEchoMode(QLineEdit::Normal);
    return;
  }
  // The style is set on a box once; later calls only switch the echo mode.
  if (edit->style() != maskingStyle_.get()) {
    edit->setStyle(maskingStyle_.get());
  }
  edit->setEchoMode(QLineEdit::Password);
}

bool FrmBroadcaseView::RandomChecked() const { return window_.chkRandom()->isChecked(); }

void FrmBroadcaseView::SetImageHeight(int twips) {
  ui::StretchedImage* image = window_.Image1();
  image->resize(image->width(), ToPixels(twips));
}

void FrmBroadcaseView::SetWindowOuterHeight(int twips) {
  // frame is the height that the title bar and borders add, so subtracting it turns the requested
  // outer height into the client height that setFixedSize takes.
  const int frame = window_.frameGeometry().height() - window_.geometry().height();
  window_.setFixedSize(window_.width(), ToPixels(twips) - frame);
}

void FrmBroadcaseView::RestoreStartSize() {
  window_.setFixedSize(ToPixels(FrmBroadcase::kClientWidthTwips), ToPixels(FrmBroadcase::kClientHeightTwips));
}

void FrmBroadcaseView::SetMacRowReachable(bool reachable) { window_.SetMacRowReachable(reachable); }

ui::WindowId FrmBroadcaseView::WindowHandle() const { return ui::ControlWidget::IdOf(&window_); }

}  // namespace wl::app
