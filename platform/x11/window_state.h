#pragma once

#include <X11/Xlib.h>

#include "connection.h"

namespace platform::x11 {

// Whether the window manager has the top-level minimised: ICCCM's
// WM_STATE, which it keeps on the windows it manages, says IconicState.
bool IsIconic(const Connection& connection, Window top_level);

// Raises the top-level, restored if minimised, with the keyboard focus:
// through the window manager where one runs that takes _NET_ACTIVE_WINDOW,
// asked as a tool acting for the user asks it; else directly, as no one
// else would.
void Activate(Connection& connection, Window top_level);

}  // namespace platform::x11
