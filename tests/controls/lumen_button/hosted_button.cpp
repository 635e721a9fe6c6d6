#include "hosted_button.h"

#include <QCoreApplication>
#include <QResizeEvent>

#include "platform/gdi/std_font.h"
#include "platform/ui/memory_property_bag.h"

namespace wl::controls::testing {

HostedButton::HostedButton(QWidget& parent, QPoint position, const StoredButton& stored, ui::MessageBoxes& boxes)
    : widget_(new ui::ControlWidget(&parent, stored.name)) {
  const QRect geometry(position, QSize(stored.width, stored.height));
  widget_->setGeometry(geometry);
  // A widget that is not shown yet hears of its size only when it is shown;
  // the host sizes its surface from this event.
  QResizeEvent sized(geometry.size(), QSize());
  QCoreApplication::sendEvent(widget_, &sized);
  widget_->SetAmbientFont(gdi::MakeFont("Tahoma", 8.25));
  widget_->SetMessageBoxes(&boxes);
  button_ = std::make_unique<LumenButton>(*widget_);
  widget_->SetClient(button_.get());

  ui::MemoryPropertyBag bag;
  bag.Set("Caption", stored.caption);
  bag.Set("ForeColor", static_cast<std::int32_t>(stored.foreColour));
  bag.Set("CaptionEffectColor", std::int32_t{0xFFFFFF});
  bag.Set("Theme", stored.theme);
  bag.Set("Font", gdi::MakeFont("Arial", 12, true));
  widget_->ReadProperties(bag);
}

HostedButton::~HostedButton() {
  widget_->Terminate();
  widget_->SetClient(nullptr);
}

}  // namespace wl::controls::testing
