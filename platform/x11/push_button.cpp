#include "push_button.h"

#include <X11/keysym.h>

#include "window_properties.h"

namespace platform::x11 {
namespace {

constexpr long kEvents = ExposureMask | ButtonPressMask | ButtonReleaseMask |
                         EnterWindowMask | LeaveWindowMask;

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
                       Window top_level, KeyFocus& focus, ButtonEvents& events)
    : connection_(connection),
      focus_(focus),
      events_(events),
      window_(CreateChild(connection, top_level, painter.Pixel(kButtonFace))),
      text_(painter.NewTextTarget(window_)),
      surface_(painter, window_, text_) {
  connection_.Add(window_, top_level, *this);
  XMapWindow(connection_.display(), window_);
}

PushButton::~PushButton() {
  focus_.Forget(*this);
  connection_.Remove(window_);
  // Its Render picture, if the server freed it with the window, is an
  // error the connection drops.
  XftDrawDestroy(text_);
  if (!connection_.IsDestroyed(window_)) {
    XDestroyWindow(connection_.display(), window_);
  }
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
  Paint();
}

void PushButton::ShowFocus(bool focused) {
  focused_ = focused;
  Update();
  if (focused) events_.GotFocus();
}

void PushButton::Key(const XKeyEvent& event) {
  XKeyEvent copy = event;
  const KeySym key = XLookupKeysym(&copy, 0);
  const bool press = event.type == KeyPress;
  if (key == XK_Return || key == XK_KP_Enter) {
    // Clicks on the press; its repeats are presses too, and do not.
    const bool first = press && !return_down_;
    return_down_ = press;
    if (first) Click();
  } else if (key == XK_space && press) {
    // Shown pressed once; its repeats change nothing.
    if (!space_down_) {
      space_down_ = true;
      Update();
    }
  } else if (key == XK_space && space_down_) {  // released
    space_down_ = false;
    Update();
    Click();
  }
}

void PushButton::ReleaseKeys() {
  // No click: the key came up somewhere else, if at all.
  return_down_ = false;
  space_down_ = false;
  Update();
}

void PushButton::OnEvent(const XEvent& event) {
  switch (event.type) {
    case Expose:
      if (event.xexpose.count == 0) Paint();
      break;
    case EnterNotify:
    case LeaveNotify:
      hot_ = event.type == EnterNotify;
      Update();
      break;
    case ButtonPress:
      if (event.xbutton.button == Button1) {
        mouse_down_ = true;
        Update();
      }
      break;
    case ButtonRelease:
      if (event.xbutton.button == Button1 && mouse_down_) {
        mouse_down_ = false;
        Update();
        const bool inside = event.xbutton.x >= 0 && event.xbutton.y >= 0 &&
                            event.xbutton.x < width_ &&
                            event.xbutton.y < height_;
        if (inside) Click();
      }
      break;
  }
}

drawn::ButtonLook PushButton::CurrentLook() const {
  // Held by the mouse, it shows pressed only while the pointer is over it.
  return {hot_, space_down_ || (mouse_down_ && hot_), focused_};
}

void PushButton::Update() {
  if (CurrentLook() != painted_) Paint();
}

void PushButton::Click() {
  // Shown released before the click's work, which may take a while.
  XFlush(connection_.display());
  events_.Clicked();
}

void PushButton::Paint() {
  painted_ = CurrentLook();
  drawn::PaintButton(surface_, width_, height_, painted_, caption_);
}

}  // namespace platform::x11
