#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "connection.h"
#include "window_properties.h"

namespace platform::x11 {

// The hidden window that leads the group of all our top-levels, and what
// they share: the application's name, class and icon. Destroyed by another
// client, it is asked for nothing more, and the group goes on without it.
class WindowGroup final : private EventTarget {
 public:
  explicit WindowGroup(Connection& connection);
  ~WindowGroup();
  WindowGroup(const WindowGroup&) = delete;
  WindowGroup& operator=(const WindowGroup&) = delete;

  Window leader() const { return leader_; }

  // Gives a new top-level the program's properties (WM_CLASS, _NET_WM_PID,
  // WM_CLIENT_MACHINE, WM_HINTS), the protocols it answers
  // (WM_DELETE_WINDOW and _NET_WM_PING) and its place in the group; its
  // icon is kept up to date until it leaves.
  void Join(Window top_level);
  void Leave(Window top_level);

  // The icon of the leader and every member: _NET_WM_ICON data (empty
  // removes it) and the pixmaps, which the group frees when it goes.
  void SetIcon(std::vector<long> data, IconPixmaps pixmaps);

 private:
  // Never mapped, the leader has no event to handle: the connection notes
  // its destruction itself.
  void OnEvent(const XEvent&) override {}
  void SetProgramProperties(Window window);
  // WM_HINTS (input, state, group and icon) and _NET_WM_ICON.
  void SetIconHints(Window window);
  void FreePixmaps();

  Connection& connection_;
  Window leader_;
  std::vector<Window> members_;
  std::vector<long> icon_;
  IconPixmaps pixmaps_;
};

}  // namespace platform::x11
