#pragma once

#include <X11/Xlib.h>

#include "atspi/accessible_windows.h"
#include "atspi/host.h"
#include "connection.h"
#include "drawn/key_focus.h"
#include "platform/widget_set.h"
#include "window_group.h"

namespace platform::x11 {

// What a top-level window tells the object it serves.
class TopLevelEvents {
 public:
  // The window manager's close request: the user closed the window.
  virtual void CloseRequested() = 0;
  // Another client destroyed the window, and everything in it.
  virtual void Destroyed() = 0;
  // A key that reached the window, as its keysym; false hands it on to
  // the control with the focus.
  virtual bool TakeKey(KeySym keysym, bool pressed) {
    (void)keysym;
    (void)pressed;
    return false;
  }
  // Part of the window itself came into view.
  virtual void Exposed(const XExposeEvent& event) { (void)event; }
  // The window as screen readers know it, which hears of its activation,
  // its minimising and its keys.
  virtual atspi::AccessibleTopLevel& Accessible() = 0;

 protected:
  ~TopLevelEvents() = default;
};

// One of our top-level windows, in the program's window group, made
// unmapped with the client area and background asked for: no backing store
// (what is covered is gone, and the server repaints the background), and a
// resize keeps the contents at the top left. The keys that reach it go to
// the control with its keyboard focus, which hears when the window loses
// the keyboard. Destroyed by another client, it asks the server to free
// nothing more. Screen readers learn where it is from here, and hear its
// keys before its controls do.
class TopLevel final : public atspi::HostWindow, private EventTarget {
 public:
  // `events` beyond those every top-level selects (keys, focus, structure).
  TopLevel(Connection& connection, WindowGroup& group, const Bounds& bounds,
           unsigned long background, long events, TopLevelEvents& owner);
  ~TopLevel();
  TopLevel(const TopLevel&) = delete;
  TopLevel& operator=(const TopLevel&) = delete;

  Window window() const { return window_; }
  drawn::KeyFocus& focus() { return focus_; }

  // Asked of the server.
  Bounds ScreenBounds() const override;
  bool TakesInput() const override { return connection_.TakesInput(window_); }
  void Present() override;

 private:
  void OnEvent(const XEvent& event) override;
  // A key the screen readers left to the program.
  void Deliver(const XKeyEvent& event);

  Connection& connection_;
  WindowGroup& group_;
  TopLevelEvents& owner_;
  const Window window_;
  drawn::KeyFocus focus_;
};

}  // namespace platform::x11
