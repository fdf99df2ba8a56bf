#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string_view>

#include "atspi/accessible_windows.h"
#include "atspi/bridge.h"
#include "connection.h"
#include "drawing.h"
#include "platform/widget_set.h"
#include "push_button.h"
#include "top_level.h"

namespace platform::x11 {

// A form's top-level window, made where and as large as the form says. Its
// client area is the form's; it keeps no copy of what is drawn on it.
class FormWindow final : public NativeForm, private TopLevelEvents {
 public:
  FormWindow(Connection& connection, Painter& painter, WindowGroup& group,
             atspi::Bridge& accessibility, FormEvents& events);

  void SetBounds(const Bounds& bounds) override;
  void SetCaption(std::string_view caption) override;
  void Show() override;
  void FocusMoved() override { accessible_.FocusMoved(); }
  // A pixel is one XDrawPoint with the colour's own GC, clipped to the
  // area: Xlib queues it, and points of one colour in a row share a
  // request.
  std::unique_ptr<NativePixels> PixelsOf(const Bounds& area) override;
  std::unique_ptr<NativeButton> CreateButton(ButtonEvents& events) override;

 private:
  void CloseRequested() override { events_.CloseRequested(); }
  // Gone as closed: the form ends, and its window with it.
  void Destroyed() override { events_.CloseRequested(); }
  atspi::AccessibleTopLevel& Accessible() override { return accessible_; }

  Connection& connection_;
  Painter& painter_;
  FormEvents& events_;
  Display* display_;
  TopLevel top_;
  const Window window_;
  atspi::AccessibleForm accessible_;
};

}  // namespace platform::x11
