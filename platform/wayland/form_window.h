#pragma once

#include <memory>
#include <string_view>

#include "atspi/accessible_windows.h"
#include "atspi/bridge.h"
#include "connection.h"
#include "platform/widget_set.h"
#include "text.h"
#include "top_level.h"

namespace platform::wayland {

// A form's top-level window, of the size the form says; where it goes is
// the compositor's to choose. Its client area is the form's; what is drawn
// on it stays until drawn over (the compositor keeps it when the window is
// covered), and a new size shows the background where the window grew.
class FormWindow final : public NativeForm, private TopLevelEvents {
 public:
  FormWindow(Connection& connection, const Font& font,
             atspi::Bridge& accessibility, FormEvents& events);

  // The size; the position is the compositor's.
  void SetBounds(const Bounds& bounds) override;
  void SetCaption(std::string_view caption) override;
  void Show() override;
  void FocusMoved() override { accessible_.FocusMoved(); }
  // A pixel is one write into the window's pixels, which the compositor
  // shares; what changed goes to it as the drawing goes, once a frame.
  std::unique_ptr<NativePixels> PixelsOf(const Bounds& area) override;
  std::unique_ptr<NativeButton> CreateButton(ButtonEvents& events) override;

  TopLevel& top_level() { return top_; }

 private:
  void CloseRequested() override { events_.CloseRequested(); }
  atspi::AccessibleTopLevel& Accessible() override { return accessible_; }

  Connection& connection_;
  const Font& font_;
  FormEvents& events_;
  TopLevel top_;
  atspi::AccessibleForm accessible_;
};

}  // namespace platform::wayland
