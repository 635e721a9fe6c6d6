/*
 * Answers message-box calls without showing anything. Show forwards to ShowWithDefault with the
 * first button as the default, so both kinds of call are recorded alike.
 */
#include "platform/ui/recording_message_boxes.h"

namespace wl::ui {

MessageResult RecordingMessageBoxes::Show(const std::string& text, MessageButtons buttons, MessageIcon icon,
                                          const std::string& title) {
  return ShowWithDefault(text, buttons, icon, title, MessageDefaultButton::First);
}

MessageResult RecordingMessageBoxes::ShowWithDefault(const std::string& text, MessageButtons buttons,
                                                     MessageIcon icon, const std::string& title,
                                                     MessageDefaultButton defaultButton) {
  // The call is recorded before an answer is chosen, so calls answered by default still appear in
  // AllShown.
  shown_.push_back(Shown{text, buttons, icon, title, defaultButton});
  // Queued answers are used once each, in order; after that, every call gets the default answer.
  if (answers_.empty()) return defaultAnswer_;
  const MessageResult answer = answers_.front();
  answers_.pop_front();
  return answer;
}

}  // namespace wl::ui
