#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <string>
#include <vector>

#include "accessible.h"
#include "atspi_tree.h"
#include "platform/form.h"
#include "platform/widget_set.h"

namespace platform::x11 {

// A top-level window of ours in the screen readers' tree from the time it
// is shown until it goes, active while it has the desktop's keyboard
// focus, as its FocusIn and FocusOut say.
class AccessibleTopLevel : public AccessibleWindow {
 public:
  AccessibleTopLevel(AtspiTree& tree, Window window);
  ~AccessibleTopLevel();
  AccessibleTopLevel(const AccessibleTopLevel&) = delete;
  AccessibleTopLevel& operator=(const AccessibleTopLevel&) = delete;

  void Show() { tree_.Add(*this); }
  // A FocusIn or FocusOut of the window.
  void FocusEvent(const XFocusChangeEvent& event);

  Window TopLevel() const override { return window_; }
  bool Active() const override { return active_; }

 protected:
  // What has the focus inside may have changed.
  void FocusMoved() { tree_.FocusChanged(*this); }

 private:
  AtspiTree& tree_;
  Window window_;
  bool active_ = false;
};

// A form: a frame named by its caption, whose controls are the form's, in
// its order, and whose focus the form reports as it moves.
class AccessibleForm final : public AccessibleTopLevel, private FocusListener {
 public:
  AccessibleForm(AtspiTree& tree, Window window, TForm& form);

  AccessibleRole Role() const override { return AccessibleRole::kFrame; }
  std::string Name() const override;
  std::vector<AccessibleControl> Controls() const override;
  void Click(const void* id) override;

 private:
  void ActiveControlChanged(TForm&) override { FocusMoved(); }

  TForm& form_;
};

// The error box: an alert whose description is its message, with the
// message as a label and the OK button.
class AccessibleAlert final : public AccessibleTopLevel {
 public:
  struct Parts {
    std::string title, message;
    Bounds message_bounds, ok_bounds;
    std::function<void()> click_ok;
  };
  AccessibleAlert(AtspiTree& tree, Window window, Parts parts);

  AccessibleRole Role() const override { return AccessibleRole::kAlert; }
  std::string Name() const override { return parts_.title; }
  std::string Description() const override { return parts_.message; }
  std::vector<AccessibleControl> Controls() const override;
  void Click(const void* id) override;

 private:
  Parts parts_;
};

}  // namespace platform::x11
