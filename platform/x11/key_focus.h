#pragma once

#include <X11/Xlib.h>

namespace platform::x11 {

class PushButton;

// Which button of a top-level has the keyboard focus. The keys that reach
// the top-level go to that button.
class KeyFocus {
 public:
  void Set(PushButton& button);
  // A button going away gives the focus up.
  void Forget(const PushButton& button);
  void Route(const XKeyEvent& event);

 private:
  PushButton* focused_ = nullptr;
};

}  // namespace platform::x11
