#pragma once

#include <X11/Xlib.h>

namespace platform::x11 {

struct ChannelMasks {
  unsigned long red, green, blue;
};

ChannelMasks MasksOf(const Visual& visual);

// A DirectColor pixel is an index into each channel's own table. This one
// has `index` in every channel that has that many entries, 0 in the rest.
unsigned long DirectColorProbe(const ChannelMasks& masks, unsigned long index);

// The colormap of our windows. On DirectColor a colormap of our own, each
// channel's table an even ramp from none to full, so that a pixel means
// what it would on TrueColor of the same masks and every colour is as near
// as the display's bits allow: the default colormap holds black and white
// in entries of its own, and other clients' colours, and cannot be made
// into ramps. It is installed, as no window manager may be there to do it,
// and the server frees it with the connection. Elsewhere the default
// colormap.
Colormap ProgramColormap(Display* display, int screen);

}  // namespace platform::x11
