/*
 * Tracks a top-level's focused control through a pointer it does not own, so a control must call
 * Forget before it is destroyed.
 */
#include "key_focus.h"

namespace platform::x11 {

void KeyFocus::Set(FocusTarget& target) {
  if (focused_ == &target) return;
  if (focused_) focused_->ShowFocus(false);
  focused_ = &target;
  target.ShowFocus(true);
}

void KeyFocus::Forget(const FocusTarget& target) {
  if (focused_ == &target) focused_ = nullptr;
}

void KeyFocus::Route(const XKeyEvent& event) {
  if (focused_) focused_->Key(event);
}

void KeyFocus::Lost() {
  if (focused_) focused_->ReleaseKeys();
}

}  // namespace platform::x11
