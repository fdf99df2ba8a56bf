/*
 * Moves the keyboard focus between targets it does not own, and passes keys to the current one.
 */
#include "drawn/key_focus.h"

namespace platform::drawn {

void KeyFocus::Set(FocusTarget& target) {
  if (focused_ == &target) return;
  if (focused_) focused_->ShowFocus(false);
  // Stored first, so ShowFocus already finds the new focus.
  focused_ = &target;
  target.ShowFocus(true);
}

void KeyFocus::Forget(const FocusTarget& target) {
  if (focused_ == &target) focused_ = nullptr;
}

void KeyFocus::Route(std::uint32_t keysym, bool pressed) {
  if (focused_) focused_->Key(keysym, pressed);
}

void KeyFocus::Lost() {
  if (focused_) focused_->ReleaseKeys();
}

}  // namespace platform::drawn
