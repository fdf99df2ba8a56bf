#pragma once

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <string>
#include <string_view>

#include "connection.h"
#include "drawing.h"
#include "key_focus.h"
#include "platform/widget_set.h"

namespace platform::x11 {

// A push button we draw ourselves (drawn::PaintButton), in a child window
// of a top-level so that the server tells it about the pointer and
// exposure. A press and release of the first mouse button inside it clicks
// it; so do Space and Return while it has the focus: once a press, however
// long it is held.
class PushButton final : public NativeButton,
                         private EventTarget,
                         private FocusTarget {
 public:
  // `top_level` is the window it goes in; `focus` is that window's.
  PushButton(Connection& connection, Painter& painter, Window top_level,
             KeyFocus& focus, ButtonEvents& events);
  ~PushButton() override;

  void SetBounds(const Bounds& bounds) override;
  void SetCaption(std::string_view caption) override;
  void SetFocus() override { focus_.Set(*this); }

 private:
  void OnEvent(const XEvent& event) override;
  void ShowFocus(bool focused) override;
  void Key(const XKeyEvent& event) override;
  void ReleaseKeys() override;
  drawn::ButtonLook CurrentLook() const;
  // Repaints when the look has changed.
  void Update();
  void Click();
  void Paint();

  Connection& connection_;
  KeyFocus& focus_;
  ButtonEvents& events_;
  Window window_;
  XftDraw* text_;
  WindowSurface surface_;
  int width_ = 1, height_ = 1;
  std::string caption_;
  bool hot_ = false;
  bool focused_ = false;
  bool mouse_down_ = false;
  bool space_down_ = false;
  bool return_down_ = false;
  drawn::ButtonLook painted_;
};

}  // namespace platform::x11
