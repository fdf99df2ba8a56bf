#pragma once

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/widget_set.h"
#include "platform/x11/context.h"
#include "platform/x11/dispatcher.h"
#include "platform/x11/key_focus.h"
#include "platform/x11/push_button.h"

namespace platform::x11 {

// A small fixed-size window with a message and an OK button, modal to the
// program's other windows. OK, Return, Space, Escape and closing the window
// all dismiss it.
class ErrorBox final : private EventTarget, private ButtonEvents {
 public:
  ErrorBox(Context& context, std::string_view title, std::string_view text);
  ~ErrorBox();
  ErrorBox(const ErrorBox&) = delete;
  ErrorBox& operator=(const ErrorBox&) = delete;

  // Shows the box and handles events until it is dismissed.
  void Run();

 private:
  void Handle(const XEvent& event) override;
  void Clicked() override { dismissed_ = true; }
  void Paint();

  Context& context_;
  Display* display_;
  std::vector<std::string> lines_;
  Window window_;
  XftDraw* text_;
  KeyFocus focus_;
  std::unique_ptr<PushButton> ok_;
  bool focus_taken_ = false;
  bool dismissed_ = false;
};

}  // namespace platform::x11
