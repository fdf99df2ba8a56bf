#pragma once

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <string>
#include <string_view>

#include "connection.h"
#include "drawing.h"
#include "drawn/button_control.h"
#include "drawn/key_focus.h"
#include "platform/widget_set.h"

namespace platform::x11 {

// A push button we draw ourselves (drawn::PaintButton), in a child window
// of a top-level so that the server tells it about the pointer and
// exposure; what clicks it is drawn::ButtonControl's.
class PushButton final : public NativeButton,
                         private EventTarget,
                         private drawn::ButtonControl {
 public:
  // `top_level` is the window it goes in; `focus` is that window's.
  PushButton(Connection& connection, Painter& painter, Window top_level,
             drawn::KeyFocus& focus, ButtonEvents& events);
  ~PushButton() override;

  void SetBounds(const Bounds& bounds) override;
  void SetCaption(std::string_view caption) override;
  void SetFocus() override { focus_.Set(*this); }

 private:
  void OnEvent(const XEvent& event) override;
  void Paint(const drawn::ButtonLook& look) override;
  void ShowPainted() override { XFlush(connection_.display()); }

  Connection& connection_;
  drawn::KeyFocus& focus_;
  Window window_;
  XftDraw* text_;
  WindowSurface surface_;
  int width_ = 1, height_ = 1;
  std::string caption_;
};

}  // namespace platform::x11
