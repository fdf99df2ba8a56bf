#include "platform/x11/key_focus.h"

#include "platform/x11/push_button.h"

namespace platform::x11 {

void KeyFocus::Set(PushButton& button) {
  if (focused_ == &button) return;
  if (focused_) focused_->ShowFocus(false);
  focused_ = &button;
  button.ShowFocus(true);
}

void KeyFocus::Forget(const PushButton& button) {
  if (focused_ == &button) focused_ = nullptr;
}

void KeyFocus::Route(const XKeyEvent& event) {
  if (focused_) focused_->Key(event);
}

}  // namespace platform::x11
