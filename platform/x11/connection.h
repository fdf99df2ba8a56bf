#pragma once

#include <X11/Xlib.h>

namespace platform::x11 {

// The atoms the windows' properties and messages use.
struct Atoms {
  Atom wm_protocols;
  Atom wm_delete_window;
  Atom net_wm_ping;
  Atom wm_client_leader;
  Atom utf8_string;
  Atom net_wm_name;
  Atom net_wm_pid;
  Atom net_wm_icon;
  Atom net_wm_window_type;
  Atom net_wm_window_type_dialog;
};

// The connection to the X server and the screen every window goes on.
class Connection {
 public:
  // Opens $DISPLAY. Throws platform::Exception naming the display when
  // there is no server to talk to.
  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  Display* display() const { return display_; }
  int screen() const { return screen_; }
  Window root() const { return RootWindow(display_, screen_); }
  Visual* visual() const { return DefaultVisual(display_, screen_); }
  Colormap colormap() const { return DefaultColormap(display_, screen_); }
  const Atoms& atoms() const { return atoms_; }

 private:
  Display* display_;
  int screen_;
  Atoms atoms_;
};

}  // namespace platform::x11
