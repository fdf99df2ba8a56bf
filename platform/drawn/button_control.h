#pragma once

#include <cstdint>

#include "drawn/button_look.h"
#include "drawn/key_focus.h"
#include "platform/widget_set.h"

namespace platform::drawn {

// What a push button we draw does, on any widget set: a press and release
// of the first mouse button inside it clicks it, and so do Space (on its
// release) and Return (on its press) while it has the focus, once a press
// however long the key is held. It repaints when its look changes and
// reports focus and clicks to its events; the widget set hands it the
// pointer and paints it.
class ButtonControl : public FocusTarget {
 public:
  explicit ButtonControl(ButtonEvents& events) : events_(events) {}

  void PointerOver(bool over);
  void MouseDown();
  // `inside`: whether the pointer was inside the button then.
  void MouseUp(bool inside);
  void ShowFocus(bool focused) override;
  void Key(std::uint32_t keysym, bool pressed) override;
  // The keyboard went elsewhere: what was held comes up without a click.
  void ReleaseKeys() override;

 protected:
  ~ButtonControl() = default;
  // Paints the button as it looks now.
  void Repaint() {
    painted_ = Look();
    Paint(painted_);
  }

 private:
  virtual void Paint(const ButtonLook& look) = 0;
  // Shows what was painted before the click's work, which may take a
  // while.
  virtual void ShowPainted() = 0;

  ButtonLook Look() const {
    // Held by the mouse, it shows pressed only while the pointer is over it.
    return {hot_, space_down_ || (mouse_down_ && hot_), focused_};
  }
  void Update() {
    if (Look() != painted_) Repaint();
  }
  void Click();

  ButtonEvents& events_;
  bool hot_ = false;
  bool focused_ = false;
  bool mouse_down_ = false;
  bool space_down_ = false;
  bool return_down_ = false;
  ButtonLook painted_;
};

}  // namespace platform::drawn
