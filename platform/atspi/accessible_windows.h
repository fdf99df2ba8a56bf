#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "atspi/accessible.h"
#include "atspi/bridge.h"
#include "atspi/host.h"
#include "platform/widget_set.h"

namespace platform::atspi {

// A top-level window of ours in the screen readers' tree from the time it
// is shown until it goes, active while it has the desktop's keyboard
// focus, as its widget set says.
class AccessibleTopLevel : public AccessibleWindow {
 public:
  AccessibleTopLevel(Bridge& bridge, const HostWindow& window);
  ~AccessibleTopLevel();
  AccessibleTopLevel(const AccessibleTopLevel&) = delete;
  AccessibleTopLevel& operator=(const AccessibleTopLevel&) = delete;

  void Show() { bridge_.Add(*this); }
  // It has gained or lost the desktop's keyboard focus.
  void SetActive(bool active);

  const HostWindow& Native() const override { return window_; }
  bool Active() const override { return active_; }

 protected:
  // What has the focus inside may have changed.
  void FocusMoved() { bridge_.FocusChanged(*this); }

 private:
  Bridge& bridge_;
  const HostWindow& window_;
  bool active_ = false;
};

// A form: a frame named by its caption, whose controls are the form's, in
// its order, and whose focus its native window reports as it moves.
class AccessibleForm final : public AccessibleTopLevel {
 public:
  AccessibleForm(Bridge& bridge, const HostWindow& window, FormEvents& form);

  // What the native window is told: its caption, and each focus move
  // (NativeForm::FocusMoved).
  void SetName(std::string_view caption) { name_ = caption; }
  using AccessibleTopLevel::FocusMoved;

  AccessibleRole Role() const override { return AccessibleRole::kFrame; }
  std::string Name() const override { return name_; }
  std::vector<AccessibleControl> Controls() const override;
  void Click(const void* id) override { form_.Activate(id); }

 private:
  FormEvents& form_;
  std::string name_;
};

// An error box: an alert whose description is its message, with the
// message as a label and the OK button.
class AccessibleAlert final : public AccessibleTopLevel {
 public:
  struct Parts {
    std::string title, message;
    Bounds message_bounds, ok_bounds;
    std::function<void()> click_ok;
  };
  AccessibleAlert(Bridge& bridge, const HostWindow& window, Parts parts);

  AccessibleRole Role() const override { return AccessibleRole::kAlert; }
  std::string Name() const override { return parts_.title; }
  std::string Description() const override { return parts_.message; }
  std::vector<AccessibleControl> Controls() const override;
  void Click(const void* id) override;

 private:
  Parts parts_;
};

}  // namespace platform::atspi
