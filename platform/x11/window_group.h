#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "platform/x11/connection.h"

namespace platform::x11 {

// The hidden window that leads the group of all our top-levels, and what
// they share: the application's name, class and icon.
class WindowGroup {
 public:
  explicit WindowGroup(const Connection& connection);
  ~WindowGroup();
  WindowGroup(const WindowGroup&) = delete;
  WindowGroup& operator=(const WindowGroup&) = delete;

  Window leader() const { return leader_; }

  // Gives a new top-level the program's properties, WM_DELETE_WINDOW and
  // its place in the group; its icon is kept up to date until it leaves.
  void Join(Window top_level);
  void Leave(Window top_level);

  // _NET_WM_ICON data for the leader and every member.
  void SetIcon(std::vector<long> data);

 private:
  const Connection& connection_;
  Window leader_;
  std::vector<Window> members_;
  std::vector<long> icon_;
};

}  // namespace platform::x11
