#pragma once

#include <X11/Xlib.h>

#include "platform/widget_set.h"
#include "platform/x11/connection.h"

namespace platform::x11 {

// Width and height of at least one pixel, which X insists on.
Bounds SaneBounds(const Bounds& bounds);

// A top-level window, unmapped, of the default visual: the given client
// area and background, no backing store (what is covered is gone, and the
// server repaints the background), and a resize keeps the contents at the
// top left.
Window CreateTopLevel(const Connection& connection, const Bounds& bounds,
                      unsigned long background, long event_mask);

// A window manager's WM_DELETE_WINDOW message: the user closed the window.
bool IsCloseRequest(const Connection& connection, const XEvent& event);

// Answers a window manager's _NET_WM_PING, which asks whether we still
// handle events; true when the event was one.
bool AnswerPing(const Connection& connection, const XEvent& event);

}  // namespace platform::x11
