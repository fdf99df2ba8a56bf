#include "push_button.h"

#include "window_properties.h"

namespace platform::x11 {
namespace {

constexpr long kEvents = ExposureMask | ButtonPressMask | ButtonReleaseMask |
                         EnterWindowMask | LeaveWindowMask |
                         StructureNotifyMask;

Window CreateChild(const Connection& connection, Window parent,
                   unsigned long background) {
  XSetWindowAttributes attributes{};
  attributes.background_pixel = background;
  attributes.event_mask = kEvents;
  // Keys are not selected here: they go on to the top-level, which hands
  // them to whichever button has the focus.
  return XCreateWindow(connection.display(), parent, 0, 0, 1, 1, 0,
                       CopyFromParent, InputOutput, CopyFromParent,
                       CWBackPixel | CWEventMask, &attributes);
}

}  // namespace

PushButton::PushButton(Connection& connection, Painter& painter,
                       Window top_level, drawn::KeyFocus& focus,
                       ButtonEvents& events)
    : ButtonControl(events),
      connection_(connection),
      focus_(focus),
      window_(CreateChild(connection, top_level, painter.Pixel(kButtonFace))),
      text_(painter.NewTextTarget(window_)),
      surface_(painter, window_, text_) {
  connection_.Add(window_, top_level, *this);
  XMapWindow(connection_.display(), window_);
}

PushButton::~PushButton() {
  focus_.Forget(*this);
  // Its Render picture, if the server freed it with the window, is an
  // error the connection drops.
  XftDrawDestroy(text_);
  connection_.Destroy(window_);
}

void PushButton::SetBounds(const Bounds& bounds) {
  const Bounds sane = SaneBounds(bounds);
  width_ = sane.width;
  height_ = sane.height;
  // A new size exposes the whole button, which repaints it.
  XMoveResizeWindow(connection_.display(), window_, sane.left, sane.top,
                    static_cast<unsigned>(width_),
                    static_cast<unsigned>(height_));
}

void PushButton::SetCaption(std::string_view caption) {
  caption_ = caption;
  Repaint();
}

void PushButton::OnEvent(const XEvent& event) {
  switch (event.type) {
    case Expose:
      if (event.xexpose.count == 0) Repaint();
      break;
    case EnterNotify:
    case LeaveNotify:
      PointerOver(event.type == EnterNotify);
      break;
    case ButtonPress:
      if (event.xbutton.button == Button1) MouseDown();
      break;
    case ButtonRelease:
      if (event.xbutton.button == Button1) {
        MouseUp(event.xbutton.x >= 0 && event.xbutton.y >= 0 &&
                event.xbutton.x < width_ && event.xbutton.y < height_);
      }
      break;
  }
}

void PushButton::Paint(const drawn::ButtonLook& look) {
  drawn::PaintButton(surface_, width_, height_, look, caption_);
}

}  // namespace platform::x11
