#pragma once

#include <X11/Xlib.h>

namespace platform::x11 {

// A control of ours that takes the keyboard focus of its top-level.
class FocusTarget {
 public:
  virtual void ShowFocus(bool focused) = 0;
  // A key that reached the top-level while this has the focus.
  virtual void Key(const XKeyEvent& event) = 0;
  // The top-level lost the keyboard: keys held now will not come up here.
  virtual void ReleaseKeys() = 0;

 protected:
  ~FocusTarget() = default;
};

// Which control of a top-level has its keyboard focus. The keys that reach
// the top-level go to that control.
class KeyFocus {
 public:
  void Set(FocusTarget& target);
  // A control going away gives the focus up.
  void Forget(const FocusTarget& target);
  void Route(const XKeyEvent& event);
  void Lost();

 private:
  FocusTarget* focused_ = nullptr;
};

}  // namespace platform::x11
