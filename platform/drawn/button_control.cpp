#include "drawn/button_control.h"

namespace platform::drawn {

void ButtonControl::PointerOver(bool over) {
  hot_ = over;
  Update();
}

void ButtonControl::MouseDown() {
  mouse_down_ = true;
  Update();
}

void ButtonControl::MouseUp(bool inside) {
  if (!mouse_down_) return;
  mouse_down_ = false;
  Update();
  if (inside) Click();
}

void ButtonControl::ShowFocus(bool focused) {
  focused_ = focused;
  Update();
  if (focused) events_.GotFocus();
}

void ButtonControl::Key(std::uint32_t keysym, bool pressed) {
  if (keysym == kKeyReturn || keysym == kKeyPadEnter) {
    // Clicks on the press; its repeats are presses too, and do not.
    const bool first = pressed && !return_down_;
    return_down_ = pressed;
    if (first) Click();
    return;
  }
  if (keysym != kKeySpace) return;
  // Shown pressed once; its repeats change nothing. Clicks on the release.
  const bool released = !pressed && space_down_;
  space_down_ = pressed;
  Update();
  if (released) Click();
}

void ButtonControl::ReleaseKeys() {
  return_down_ = false;
  space_down_ = false;
  Update();
}

void ButtonControl::Click() {
  ShowPainted();
  events_.Clicked();
}

}  // namespace platform::drawn
