#pragma once
#include <deque>
#include <string>
#include <vector>

#include "platform/ui/message_box.h"

namespace wl::ui {

// Message boxes that show nothing: every call is recorded and answered with
// the next queued answer, or with the default answer (Ok) when none is queued.
class RecordingMessageBoxes final : public MessageBoxes {
 public:
  struct Shown {
    std::string text;
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
    std::string title;
    MessageDefaultButton defaultButton = MessageDefaultButton::First;
  };

  MessageResult Show(const std::string& text, MessageButtons buttons, MessageIcon icon,
                     const std::string& title) override;
  MessageResult ShowWithDefault(const std::string& text, MessageButtons buttons, MessageIcon icon,
                                const std::string& title, MessageDefaultButton defaultButton) override;

  void QueueAnswer(MessageResult answer) { answers_.push_back(answer); }
  void SetDefaultAnswer(MessageResult answer) { defaultAnswer_ = answer; }
  const std::vector<Shown>& AllShown() const { return shown_; }
  void Clear() { shown_.clear(); }

 private:
  std::vector<Shown> shown_;
  std::deque<MessageResult> answers_;
  MessageResult defaultAnswer_ = MessageResult::Ok;
};

}  // namespace wl::ui
