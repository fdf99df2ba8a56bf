/*
 * Presents the program's forms and message boxes to the accessibility bridge as windows with lists
 * of controls. The base class keeps the active and iconified state and tells the bridge of
 * changes; the two derived classes build their controls anew on each call, from the form's state
 * or from the alert's fixed parts.
 */
#include "atspi/accessible_windows.h"

#include <optional>
#include <utility>

namespace platform::atspi {

AccessibleTopLevel::AccessibleTopLevel(Bridge& bridge, HostWindow& window)
    : bridge_(bridge), window_(window) {}

// The bridge is called here, so it must outlive the window.
AccessibleTopLevel::~AccessibleTopLevel() { bridge_.Remove(*this); }

void AccessibleTopLevel::SetActive(bool active) {
  // The bridge hears of real changes only, and after the new state is stored, so it can read it
  // back.
  if (active == active_) return;
  active_ = active;
  bridge_.FocusChanged(*this);
}

void AccessibleTopLevel::SetIconified(bool iconified) {
  if (iconified == iconified_) return;
  iconified_ = iconified;
  bridge_.IconifiedChanged(*this);
}

namespace {

// A form is the window itself, not a control in it, so it has no role here and Controls leaves it
// out.
std::optional<AccessibleRole> RoleOf(ControlRole role) {
  switch (role) {
    case ControlRole::kButton:
      return AccessibleRole::kPushButton;
    case ControlRole::kDrawingArea:
      return AccessibleRole::kDrawingArea;
    case ControlRole::kForm:
      break;
  }
  return std::nullopt;
}

}  // namespace

AccessibleForm::AccessibleForm(Bridge& bridge, HostWindow& window,
                               FormEvents& form)
    : AccessibleTopLevel(bridge, window), form_(form) {}

std::vector<AccessibleControl> AccessibleForm::Controls() const {
  std::vector<AccessibleControl> controls;
  for (ControlState& control : form_.Controls()) {
    if (const auto role = RoleOf(control.role)) {
      controls.push_back({control.id,
                          *role,
                          std::move(control.text),
                          control.bounds,
                          control.tab_stop,
                          control.focused,
                          false,
                          {}});
    }
  }
  return controls;
}

AccessibleAlert::AccessibleAlert(Bridge& bridge, HostWindow& window,
                                 Parts parts)
    : AccessibleTopLevel(bridge, window), parts_(std::move(parts)) {}

// The addresses of the message and of the click function serve as ids; they stay the same as long
// as this object does.
std::vector<AccessibleControl> AccessibleAlert::Controls() const {
  // Its one button has the focus throughout, and is the default.
  return {{&parts_.message, AccessibleRole::kLabel, parts_.message,
           parts_.message_bounds, false, false, false, parts_.lines},
          {&parts_.click_ok,
           AccessibleRole::kPushButton,
           "OK",
           parts_.ok_bounds,
           true,
           true,
           true,
           {}}};
}

void AccessibleAlert::Click(const void* id) {
  // The label's id, or an unknown one, does nothing.
  if (id == &parts_.click_ok) parts_.click_ok();
}

}  // namespace platform::atspi
