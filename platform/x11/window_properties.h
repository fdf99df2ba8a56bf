#pragma once

#include <X11/Xlib.h>

#include <span>
#include <string_view>

#include "connection.h"
#include "platform/widget_set.h"

namespace platform::x11 {

// Width and height of at least one pixel, which X insists on.
Bounds SaneBounds(const Bounds& bounds);

// WM_NAME (Latin-1, as ICCCM wants it; other characters become '?') and
// _NET_WM_NAME (UTF-8, exact).
void SetTitle(const Connection& connection, Window window,
              std::string_view utf8);

// WM_NORMAL_HINTS: the position and size are the program's own, kept where
// they are by a reparenting window manager (static gravity). A fixed size
// also sets the minimum and maximum to it.
void SetPlacementHints(const Connection& connection, Window window,
                       const Bounds& bounds, bool fixed_size);

// The application icon as older window managers take it from WM_HINTS: an
// image of the screen's depth and a one-bit mask of the pixels it shows.
struct IconPixmaps {
  Pixmap image = None;
  Pixmap mask = None;
};

// WM_HINTS: input, the normal state, the window group of `leader` and the
// icon's pixmaps if there are any.
void SetWindowManagerHints(const Connection& connection, Window window,
                           Window leader, const IconPixmaps& pixmaps);

// Properties of one type: 8-bit text, a window, an atom, and format-32
// cardinals (an array of long, as Xlib takes them even where long has 64
// bits).
void SetStringProperty(const Connection& connection, Window window,
                       Atom property, Atom type, std::string_view text);
void SetWindowProperty(const Connection& connection, Window window,
                       Atom property, Window value);
void SetAtomProperty(const Connection& connection, Window window, Atom property,
                     Atom value);
void SetCardinalProperty(const Connection& connection, Window window,
                         Atom property, std::span<const long> values);

}  // namespace platform::x11
