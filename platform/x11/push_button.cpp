#include "platform/x11/push_button.h"

#include <X11/keysym.h>

#include "platform/x11/top_level.h"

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

PushButton::PushButton(Context& context, Window top_level, KeyFocus& focus,
                       ButtonEvents& events)
    : context_(context),
      focus_(focus),
      events_(events),
      window_(CreateChild(context.connection, top_level,
                          context.painter.Pixel(kButtonFace))),
      text_(context.painter.NewTextTarget(window_)) {
  context_.dispatcher.Add(window_, top_level, *this);
  XMapWindow(context_.connection.display(), window_);
}

PushButton::~PushButton() {
  focus_.Forget(*this);
  context_.dispatcher.Remove(window_);
  XftDrawDestroy(text_);
  XDestroyWindow(context_.connection.display(), window_);
}

void PushButton::SetBounds(const Bounds& bounds) {
  const Bounds sane = SaneBounds(bounds);
  width_ = sane.width;
  height_ = sane.height;
  // A new size exposes the whole button, which repaints it.
  XMoveResizeWindow(context_.connection.display(), window_, sane.left, sane.top,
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
}

void PushButton::Key(const XKeyEvent& event) {
  XKeyEvent copy = event;
  const KeySym key = XLookupKeysym(&copy, 0);
  if (event.type == KeyPress && (key == XK_Return || key == XK_KP_Enter)) {
    Click();
  } else if (key == XK_space && event.type == KeyPress) {
    space_down_ = true;
    Update();
  } else if (key == XK_space && space_down_) {  // released
    space_down_ = false;
    Update();
    Click();
  }
}

void PushButton::Handle(const XEvent& event) {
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

ButtonLook PushButton::Look() const {
  // Held by the mouse, it shows pressed only while the pointer is over it.
  return {hot_, space_down_ || (mouse_down_ && hot_), focused_};
}

void PushButton::Update() {
  if (Look() != painted_) Paint();
}

void PushButton::Click() {
  // Shown released before the click's work, which may take a while.
  XFlush(context_.connection.display());
  events_.Clicked();
}

void PushButton::Paint() {
  painted_ = Look();
  PaintButtonFace(context_.painter, window_, text_, width_, height_, caption_,
                  painted_);
}

}  // namespace platform::x11
