#include "accessible_windows.h"

#include <optional>
#include <utility>

#include "platform/button.h"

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

namespace {

std::optional<AccessibleRole> RoleOf(const TControl& control) {
  switch (control.Role()) {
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

AccessibleForm::AccessibleForm(AtspiTree& tree, Window window, TForm& form)
    : AccessibleTopLevel(tree, window), form_(form) {
  // The form outlives this: it holds the window this belongs to.
  form_.SetFocusListener(this);
}

std::string AccessibleForm::Name() const { return std::string(form_.Text()); }

std::vector<AccessibleControl> AccessibleForm::Controls() const {
  std::vector<AccessibleControl> controls;
  for (int i = 0; i < form_.ControlCount(); ++i) {
    const TControl& control = *form_.Controls(i);
    if (const auto role = RoleOf(control)) {
      controls.push_back({&control, *role, std::string(control.Text()),
                          control.BoundsRect(), control.TabStop(),
                          control.Focused()});
    }
  }
  return controls;
}

void AccessibleForm::Click(const void* id) {
  for (int i = 0; i < form_.ControlCount(); ++i) {
    TControl* control = form_.Controls(i);
    if (control == id && control->Role() == ControlRole::kButton) {
      static_cast<TButton*>(control)->Click();
    }
  }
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
