#pragma once

#include <memory>
#include <string_view>

#include "atspi/accessible_windows.h"
#include "atspi/bridge.h"
#include "connection.h"
#include "drawn/message_layout.h"
#include "platform/widget_set.h"
#include "push_button.h"
#include "text.h"
#include "top_level.h"

namespace platform::wayland {

// A small fixed-size window with a message and an OK button, modal to the
// program's other windows and stacked above `parent` when there is one.
// OK, Return, Space, Escape and closing the window all dismiss it.
class ErrorBox final : private TopLevelEvents, private ButtonEvents {
 public:
  ErrorBox(Connection& connection, const Font& font,
           atspi::Bridge& accessibility, const TopLevel* parent,
           std::string_view title, std::string_view text);
  ~ErrorBox();
  ErrorBox(const ErrorBox&) = delete;
  ErrorBox& operator=(const ErrorBox&) = delete;

  // Shows the box and handles events until it is dismissed.
  void Run();

 private:
  void CloseRequested() override { dismissed_ = true; }
  bool TakeKey(std::uint32_t keysym, bool pressed) override;
  void Paint() override;
  atspi::AccessibleTopLevel& Accessible() override { return *accessible_; }
  void Clicked() override { dismissed_ = true; }
  // Its one control has the focus throughout.
  void GotFocus() override {}

  Connection& connection_;
  const Font& font_;
  drawn::MessageLayout layout_;
  TopLevel top_;
  std::unique_ptr<PushButton> ok_;
  std::unique_ptr<atspi::AccessibleAlert> accessible_;
  bool dismissed_ = false;
};

}  // namespace platform::wayland
