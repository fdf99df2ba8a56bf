#include "accessible_windows.h"

#include <utility>

namespace platform::x11 {

AccessibleTopLevel::AccessibleTopLevel(AtspiTree& tree, Window window)
    : tree_(tree), window_(window) {}

AccessibleTopLevel::~AccessibleTopLevel() { tree_.Remove(*this); }

void AccessibleTopLevel::FocusEvent(const XFocusChangeEvent& event) {
  // The focus moving between our own windows inside, the pointer's window
  // getting keys, and a grab that lends the keyboard for a moment (a
  // window manager's Alt+Tab) leave the window as active as it was.
  if (event.detail == NotifyInferior || event.detail == NotifyPointer ||
      event.mode == NotifyGrab || event.mode == NotifyUngrab) {
    return;
  }
  const bool active = event.type == FocusIn;
  if (active == active_) return;
  active_ = active;
  tree_.FocusChanged(*this);
}

AccessibleAlert::AccessibleAlert(AtspiTree& tree, Window window, Parts parts)
    : AccessibleTopLevel(tree, window), parts_(std::move(parts)) {}

std::vector<AccessibleControl> AccessibleAlert::Controls() const {
  // Its one control has the focus throughout.
  return {{&parts_.message, AccessibleRole::kLabel, parts_.message,
           parts_.message_bounds, false, false},
          {&parts_.click_ok, AccessibleRole::kPushButton, "OK",
           parts_.ok_bounds, true, true}};
}

void AccessibleAlert::Click(const void* id) {
  if (id == &parts_.click_ok) parts_.click_ok();
}

}  // namespace platform::x11
