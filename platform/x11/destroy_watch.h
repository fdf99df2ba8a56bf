#pragma once

#include <X11/Xlib.h>

namespace platform::x11 {

// Calls `seen` with the window of every DestroyNotify the server sends on
// `display`, as Xlib reads it off the connection: before any error that
// comes after it is handled, and so before the event is dispatched. Events
// another client made up with XSendEvent are left out. One display per
// process.
void WatchDestroyNotify(Display* display, void (*seen)(Window window));

}  // namespace platform::x11
