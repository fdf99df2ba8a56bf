#pragma once

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "atspi/accessible_windows.h"
#include "atspi/bridge.h"
#include "connection.h"
#include "drawing.h"
#include "drawn/message_layout.h"
#include "platform/widget_set.h"
#include "push_button.h"
#include "top_level.h"

namespace platform::x11 {

// A small fixed-size window with a message and an OK button, modal to the
// program's other windows. OK, Return, Space, Escape and closing the window
// all dismiss it.
class ErrorBox final : private TopLevelEvents, private ButtonEvents {
 public:
  ErrorBox(Connection& connection, Painter& painter, WindowGroup& group,
           atspi::Bridge& accessibility, std::string_view title,
           std::string_view text);
  ~ErrorBox();
  ErrorBox(const ErrorBox&) = delete;
  ErrorBox& operator=(const ErrorBox&) = delete;

  // Shows the box and handles events until it is dismissed.
  void Run();

 private:
  void CloseRequested() override { dismissed_ = true; }
  void Destroyed() override { dismissed_ = true; }
  bool TakeKey(KeySym keysym, bool pressed) override;
  void Exposed(const XExposeEvent& event) override;
  atspi::AccessibleTopLevel& Accessible() override { return *accessible_; }
  void Clicked() override { dismissed_ = true; }
  // Its one control has the focus throughout.
  void GotFocus() override {}
  void Paint();

  Connection& connection_;
  Painter& painter_;
  Display* display_;
  drawn::MessageLayout layout_;
  Bounds bounds_;
  TopLevel top_;
  const Window window_;
  XftDraw* text_;
  std::unique_ptr<PushButton> ok_;
  std::unique_ptr<atspi::AccessibleAlert> accessible_;
  bool focus_taken_ = false;
  bool dismissed_ = false;
};

}  // namespace platform::x11
