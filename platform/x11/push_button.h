#pragma once

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <string>

#include "platform/widget_set.h"
#include "platform/x11/button_face.h"
#include "platform/x11/context.h"
#include "platform/x11/dispatcher.h"
#include "platform/x11/key_focus.h"

namespace platform::x11 {

// A push button we draw ourselves, in a child window of a top-level so
// that the server tells it about the pointer and exposure. A press and
// release of the first mouse button inside it clicks it; so do Space and
// Return while it has the focus.
class PushButton final : public NativeButton, private EventTarget {
 public:
  // `top_level` is the window it goes in; `focus` is that window's.
  PushButton(Context& context, Window top_level, KeyFocus& focus,
             ButtonEvents& events);
  ~PushButton() override;

  void SetBounds(const Bounds& bounds) override;
  void SetCaption(std::string_view caption) override;
  void SetFocus() override { focus_.Set(*this); }

  // From KeyFocus.
  void ShowFocus(bool focused);
  void Key(const XKeyEvent& event);

 private:
  void Handle(const XEvent& event) override;
  ButtonLook Look() const;
  // Repaints when the look has changed.
  void Update();
  void Click();
  void Paint();

  Context& context_;
  KeyFocus& focus_;
  ButtonEvents& events_;
  Window window_;
  XftDraw* text_;
  int width_ = 1, height_ = 1;
  std::string caption_;
  bool hot_ = false;
  bool focused_ = false;
  bool mouse_down_ = false;
  bool space_down_ = false;
  ButtonLook painted_;
};

}  // namespace platform::x11
