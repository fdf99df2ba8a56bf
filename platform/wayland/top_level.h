#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "atspi/accessible_windows.h"
#include "atspi/host.h"
#include "canvas.h"
#include "connection.h"
#include "drawn/key_focus.h"
#include "platform/widget_set.h"

struct libdecor_frame;
struct libdecor_configuration;

namespace platform::wayland {

// What a top-level window tells the object it serves.
class TopLevelEvents {
 public:
  // Its close box, or the compositor's close request.
  virtual void CloseRequested() = 0;
  // A key that reached the window, as its keysym; false hands it on to the
  // control with the focus.
  virtual bool TakeKey(std::uint32_t keysym, bool pressed) {
    (void)keysym;
    (void)pressed;
    return false;
  }
  // The window is new, or took a new size: what it draws itself besides its
  // controls.
  virtual void Paint() {}
  // What screen readers know of it, which hears its keys first.
  virtual atspi::AccessibleTopLevel& Accessible() = 0;

 protected:
  ~TopLevelEvents() = default;
};

// A control drawn on its top-level's canvas, which hands it the pointer.
class DrawnControl {
 public:
  // Where it is in the window.
  virtual Bounds Place() const = 0;
  virtual void Exposed() = 0;
  virtual void PointerOver(bool over) = 0;
  virtual void MouseDown() = 0;
  // `inside`: whether the pointer was over it then.
  virtual void MouseUp(bool inside) = 0;

 protected:
  ~DrawnControl() = default;
};

// One of our top-level windows: a surface that libdecor frames, with the
// compositor's decorations where it offers them (xdg-decoration) and
// drawn ones where it does not, the title, close, minimise and move on any
// compositor. Its canvas holds what it shows, which the compositor keeps
// when it is covered or moved. The window asks for a size and takes the
// one the compositor gives; where it goes is the compositor's to choose.
// The pointer goes to the control under it (to the one it went down on
// while the button is held, as X grabs it), the keys to the control with
// the keyboard focus.
class TopLevel final : public atspi::HostWindow, private EventTarget {
 public:
  // A window of `fixed_size` takes no other size than the one asked for.
  TopLevel(Connection& connection, TopLevelEvents& owner, bool fixed_size);
  ~TopLevel();
  TopLevel(const TopLevel&) = delete;
  TopLevel& operator=(const TopLevel&) = delete;

  void SetTitle(std::string_view utf8);
  // The size it asks for; before it shows, the size it shows at.
  void SetSize(int width, int height);
  // Stacked above `parent`, which stands for it on a taskbar.
  void SetParent(const TopLevel& parent);
  void Show();

  Canvas& canvas() { return canvas_; }
  drawn::KeyFocus& focus() { return focus_; }
  void Add(DrawnControl& control) { controls_.push_back(&control); }
  void Remove(DrawnControl& control);
  wl_surface* surface() const { return surface_; }
  // Where Wayland lets a client know: its size, at 0, 0.
  Bounds ScreenBounds() const override {
    return {0, 0, canvas_.width(), canvas_.height()};
  }
  // Input meant for it is handled now: no other window of ours is modal.
  bool TakesInput() const override;
  // Wayland lets no client raise itself, nor take the keyboard.
  void Present() override {}

 private:
  static void OnConfigure(libdecor_frame* frame,
                          libdecor_configuration* configuration, void* data);
  static void OnClose(libdecor_frame* frame, void* data);
  static void OnCommit(libdecor_frame* frame, void* data);
  static void OnDismissPopup(libdecor_frame* frame, const char* seat,
                             void* data);

  void OnEvent(const WindowEvent& event) override;
  void ShowDrawn() override { canvas_.Present(); }
  // A key the screen readers have let through.
  void Deliver(std::uint32_t keysym, bool pressed);
  void Configure(libdecor_configuration* configuration);
  DrawnControl* ControlAt(double x, double y) const;
  // The control under the pointer shows so, as the grab allows.
  void UpdateHot();

  Connection& connection_;
  TopLevelEvents& owner_;
  const bool fixed_size_;
  wl_surface* surface_;
  libdecor_frame* frame_;
  Canvas canvas_;
  drawn::KeyFocus focus_;
  int asked_width_ = 1, asked_height_ = 1;
  bool configured_ = false;
  std::vector<DrawnControl*> controls_;
  // The pointer: whether it is over the window, and where.
  bool pointer_in_ = false;
  double pointer_x_ = 0, pointer_y_ = 0;
  // While the first button is held: the control it went down on, if any.
  bool mouse_down_ = false;
  DrawnControl* grab_ = nullptr;
  DrawnControl* hot_ = nullptr;
};

}  // namespace platform::wayland
