#pragma once

#include <string>
#include <vector>

#include "atspi/host.h"
#include "platform/widget_set.h"

namespace platform::atspi {

// What a window or a control is to a screen reader.
enum class AccessibleRole { kFrame, kAlert, kPushButton, kDrawingArea, kLabel };

// One control of a top-level window, as a screen reader is told of it.
struct AccessibleControl {
  // The same for the same control for as long as it lives.
  const void* id;
  AccessibleRole role;
  std::string name;
  // In the window's client area.
  Bounds bounds;
  bool focusable;
  // Has the window's keyboard focus, whether or not the window has the
  // desktop's.
  bool focused;
  // What Return presses in the window, whatever has the focus.
  bool is_default;
  // The name as the control shows it, line by line, for one that wraps it
  // (a label); none for one shown on one line as it is.
  std::vector<std::string> lines;
};

// A top-level window of ours, as a screen reader is told of it.
class AccessibleWindow {
 public:
  // The widget set's window it stands for.
  virtual HostWindow& Native() const = 0;
  virtual AccessibleRole Role() const = 0;
  virtual std::string Name() const = 0;
  // Whether it has the desktop's keyboard focus, and whether it is
  // minimised.
  virtual bool Active() const = 0;
  virtual bool Iconified() const = 0;
  // In the order a screen reader walks them.
  virtual std::vector<AccessibleControl> Controls() const = 0;
  // Clicks that control as the mouse would.
  virtual void Click(const void* id) = 0;
  // Gives that control the window's keyboard focus; false when it takes
  // none.
  virtual bool Focus(const void* id) = 0;

 protected:
  ~AccessibleWindow() = default;
};

}  // namespace platform::atspi
