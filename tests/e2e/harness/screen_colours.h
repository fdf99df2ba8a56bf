#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace e2e {

// The colormap the screen shows its pixels through: the installed one, which
// a program may have made of its own; the default one if none is.
Colormap ShownColormap(Display* display, int screen);

// What the default visual of a display can show, read on a connection of
// its own: a TrueColor visual's channel masks, or else every cell of the
// colormap the screen shows as it holds them now. A DirectColor colormap is a
// table for each channel: cells[i] then holds entry i of each (of those that
// have so many).
struct ScreenColours {
  bool true_colour = false;
  bool direct_colour = false;
  unsigned long red_mask = 0, green_mask = 0, blue_mask = 0;
  std::vector<XColor> cells;  // colormapped visuals only
};

// Throws std::runtime_error when the display cannot be opened.
ScreenColours ReadScreenColours(const std::string& display_name);

}  // namespace e2e
