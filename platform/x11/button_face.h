#pragma once

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <string_view>

#include "platform/x11/painter.h"

namespace platform::x11 {

struct ButtonLook {
  bool hot = false;      // the pointer is over it
  bool pressed = false;  // held down by the mouse or Space
  bool focused = false;  // has the keyboard focus
  bool operator==(const ButtonLook&) const = default;
};

// Paints a push button of today's desktops over the whole of `window`:
// a light rounded face with a one-pixel border, tinted blue under the
// pointer, darker while held, a dotted ring inside when focused, and the
// caption centred.
void PaintButtonFace(Painter& painter, Window window, XftDraw* text, int width,
                     int height, std::string_view caption, ButtonLook look);

}  // namespace platform::x11
