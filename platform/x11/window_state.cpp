#include "window_state.h"

#include <X11/Xatom.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <vector>

namespace platform::x11 {
namespace {

// A format-32 property of that type; empty when there is none.
std::vector<long> Format32(Display* display, Window window, Atom property,
                           Atom type) {
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<long> values;
  if (XGetWindowProperty(display, window, property, 0, 4096, False, type,
                         &actual, &format, &count, &after, &data) == Success &&
      data && format == 32) {
    const long* longs = reinterpret_cast<const long*>(data);
    values.assign(longs, longs + count);
  }
  if (data) XFree(data);
  return values;
}

bool ManagerActivates(Connection& connection) {
  Display* display = connection.display();
  const Atoms& atoms = connection.atoms();
  const std::vector<long> check = Format32(
      display, connection.root(), atoms.net_supporting_wm_check, XA_WINDOW);
  if (check.empty()) return false;
  // A manager that has gone leaves the root's properties behind; while it
  // runs, its check window names itself.
  std::vector<long> own;
  {
    Connection::ExpectedError gone(connection, X_GetProperty, BadWindow);
    own = Format32(display, static_cast<Window>(check[0]),
                   atoms.net_supporting_wm_check, XA_WINDOW);
  }
  if (own.empty() || own[0] != check[0]) return false;
  const std::vector<long> supported =
      Format32(display, connection.root(), atoms.net_supported, XA_ATOM);
  return std::find(supported.begin(), supported.end(),
                   static_cast<long>(atoms.net_active_window)) !=
         supported.end();
}

}  // namespace

bool IsIconic(const Connection& connection, Window top_level) {
  const std::vector<long> state =
      Format32(connection.display(), top_level, connection.atoms().wm_state,
               connection.atoms().wm_state);
  return !state.empty() && state[0] == IconicState;
}

void Activate(Connection& connection, Window top_level) {
  Display* display = connection.display();
  if (ManagerActivates(connection)) {
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = top_level;
    message.xclient.message_type = connection.atoms().net_active_window;
    message.xclient.format = 32;
    // From a tool acting for the user, as a pager is: a manager's rules
    // against stealing the focus let it through.
    message.xclient.data.l[0] = 2;
    message.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, connection.root(), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &message);
  } else {
    XMapRaised(display, top_level);
    // Unmapped since, it cannot take the focus: BadMatch.
    Connection::ExpectedError unviewable(connection, X_SetInputFocus, BadMatch);
    XSetInputFocus(display, top_level, RevertToParent, CurrentTime);
  }
  XFlush(display);
}

}  // namespace platform::x11
