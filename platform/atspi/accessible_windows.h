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
// focus and iconified while minimised, as its widget set says, which also
// hands it the window's keys.
class AccessibleTopLevel : public AccessibleWindow {
 public:
  AccessibleTopLevel(Bridge& bridge, HostWindow& window);
  ~AccessibleTopLevel();
  AccessibleTopLevel(const AccessibleTopLevel&) = delete;
  AccessibleTopLevel& operator=(const AccessibleTopLevel&) = delete;

  void Show() { bridge_.Add(*this); }
  // It has gained or lost the desktop's keyboard focus; it has been
  // minimised or restored.
  void SetActive(bool active);
  void SetIconified(bool iconified);

  // A key that reached the window: screen readers hear it first, and
  // unless one takes it, `deliver` hands it to the window's controls, now
  // or from the event loop later, in the order the keys came. Keys left
  // when the window goes are dropped.
  void ForwardKey(const KeyEvent& key, std::function<void()> deliver) {
    bridge_.ForwardKey(*this, key, std::move(deliver));
  }
  // Runs `after` once the keys that came before are handed on.
  void AfterKeys(std::function<void()> after) {
    bridge_.ForwardKey(*this, std::nullopt, std::move(after));
  }

  HostWindow& Native() const override { return window_; }
  bool Active() const override { return active_; }
  bool Iconified() const override { return iconified_; }

 protected:
  // What has the focus inside may have changed.
  void FocusMoved() { bridge_.FocusChanged(*this); }

 private:
  Bridge& bridge_;
  HostWindow& window_;
  bool active_ = false;
  bool iconified_ = false;
};

// A form: a frame named by its caption, whose controls are the form's, in
// its order, and whose focus its native window reports as it moves.
class AccessibleForm final : public AccessibleTopLevel {
 public:
  AccessibleForm(Bridge& bridge, HostWindow& window, FormEvents& form);

  // What the native window is told: its caption, and each focus move
  // (NativeForm::FocusMoved).
  void SetName(std::string_view caption) { name_ = caption; }
  using AccessibleTopLevel::FocusMoved;

  AccessibleRole Role() const override { return AccessibleRole::kFrame; }
  std::string Name() const override { return name_; }
  std::vector<AccessibleControl> Controls() const override;
  void Click(const void* id) override { form_.Activate(id); }
  bool Focus(const void* id) override { return form_.Focus(id); }

 private:
  FormEvents& form_;
  std::string name_;
};

// An error box: an alert named by its title, with the message as a label,
// read once, and the OK button.
class AccessibleAlert final : public AccessibleTopLevel {
 public:
  struct Parts {
    std::string title, message;
    // The message as the box shows it.
    std::vector<std::string> lines;
    Bounds message_bounds, ok_bounds;
    std::function<void()> click_ok;
  };
  AccessibleAlert(Bridge& bridge, HostWindow& window, Parts parts);

  AccessibleRole Role() const override { return AccessibleRole::kAlert; }
  std::string Name() const override { return parts_.title; }
  std::vector<AccessibleControl> Controls() const override;
  void Click(const void* id) override;
  // OK has the focus throughout.
  bool Focus(const void* id) override { return id == &parts_.click_ok; }

 private:
  Parts parts_;
};

}  // namespace platform::atspi
