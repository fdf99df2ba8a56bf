/*
 * A button registers with its top-level for as long as it lives and repaints itself on the shared
 * canvas when its bounds or caption change.
 */
#include "push_button.h"

#include <algorithm>

#include "drawing.h"

namespace platform::wayland {

PushButton::PushButton(Connection& connection, TopLevel& top_level,
                       const Font& font, ButtonEvents& events)
    : ButtonControl(events),
      connection_(connection),
      top_(top_level),
      font_(font) {
  top_.Add(*this);
}

PushButton::~PushButton() {
  // The top-level has known this control since the constructor, so both the focus and its list
  // must let go of it first.
  top_.focus().Forget(*this);
  top_.Remove(*this);
}

void PushButton::SetBounds(const Bounds& bounds) {
  // Where it was shows the window's background again.
  top_.canvas().Fill(bounds_, kButtonFace);
  // The old place is filled before this, as a fill after Repaint would wipe out the part where old
  // and new overlap. A width or height of 0 or less becomes 1.
  bounds_ = {bounds.left, bounds.top, std::max(1, bounds.width),
             std::max(1, bounds.height)};
  Repaint();
}

void PushButton::SetCaption(std::string_view caption) {
  caption_ = caption;
  Repaint();
}

void PushButton::Paint(const drawn::ButtonLook& look) {
  CanvasSurface surface(top_.canvas(), font_, bounds_);
  drawn::PaintButton(surface, bounds_.width, bounds_.height, look, caption_);
}

}  // namespace platform::wayland
