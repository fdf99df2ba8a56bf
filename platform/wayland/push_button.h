/*
 * Ties three roles together: the form's side sets bounds, caption and focus, the top-level's side
 * delivers exposure and mouse events, and ButtonControl decides what they mean and asks for
 * painting. The button keeps references to the connection, the top-level and the font, which must
 * all outlive it.
 */
#pragma once

#include <string>
#include <string_view>

#include "drawn/button_control.h"
#include "drawn/button_look.h"
#include "platform/widget_set.h"
#include "text.h"
#include "top_level.h"

namespace platform::wayland {

// A push button drawn on its top-level's canvas (drawn::PaintButton);
// what clicks it is drawn::ButtonControl's.
class PushButton final : public NativeButton,
                         private DrawnControl,
                         private drawn::ButtonControl {
 public:
  PushButton(Connection& connection, TopLevel& top_level, const Font& font,
             ButtonEvents& events);
  ~PushButton() override;

  void SetBounds(const Bounds& bounds) override;
  void SetCaption(std::string_view caption) override;
  void SetFocus() override { top_.focus().Set(*this); }

 private:
  Bounds Place() const override { return bounds_; }
  void Exposed() override { Repaint(); }
  // The qualified name is needed here and in the two below: a bare call would find this override
  // and recurse without end.
  void PointerOver(bool over) override { ButtonControl::PointerOver(over); }
  void MouseDown() override { ButtonControl::MouseDown(); }
  void MouseUp(bool inside) override { ButtonControl::MouseUp(inside); }
  void Paint(const drawn::ButtonLook& look) override;
  // Lets the new look reach the screen while a handler is still running, without handling input.
  void ShowPainted() override { connection_.ReadWithoutWaiting(); }

  Connection& connection_;
  TopLevel& top_;
  const Font& font_;
  Bounds bounds_{0, 0, 1, 1};
  std::string caption_;
};

}  // namespace platform::wayland
