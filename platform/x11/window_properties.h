#pragma once

#include <X11/Xlib.h>

#include <span>
#include <string>
#include <string_view>

#include "platform/widget_set.h"
#include "platform/x11/connection.h"

namespace platform::x11 {

// UTF-8 text as ISO 8859-1, the encoding of STRING properties: characters
// past U+00FF become '?'.
std::string ToLatin1(std::string_view utf8);

// WM_NAME (Latin-1, as ICCCM wants it; other characters become '?') and
// _NET_WM_NAME (UTF-8, exact).
void SetTitle(const Connection& connection, Window window,
              std::string_view utf8);

// What every top-level of ours carries: WM_CLASS, _NET_WM_PID,
// WM_CLIENT_MACHINE and WM_HINTS (input, and the group of `leader`).
void SetProgramProperties(const Connection& connection, Window window,
                          Window leader);

// WM_NORMAL_HINTS: the position and size are the program's own, kept where
// they are by a reparenting window manager (static gravity). A fixed size
// also sets the minimum and maximum to it.
void SetPlacementHints(const Connection& connection, Window window,
                       const Bounds& bounds, bool fixed_size);

// _NET_WM_ICON; empty data removes it.
void SetIcon(const Connection& connection, Window window,
             std::span<const long> data);

void SetAtomProperty(const Connection& connection, Window window, Atom property,
                     Atom value);
void SetWindowProperty(const Connection& connection, Window window,
                       Atom property, Window value);

}  // namespace platform::x11
