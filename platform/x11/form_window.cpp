#include "form_window.h"

namespace platform::x11 {

FormWindow::FormWindow(Connection& connection, Painter& painter,
                       WindowGroup& group, FormEvents& events)
    : connection_(connection),
      painter_(painter),
      group_(group),
      events_(events),
      display_(connection.display()),
      // Keys come here from the buttons, which do not take them.
      window_(CreateTopLevel(connection, {0, 0, 1, 1},
                             painter.Pixel(kButtonFace),
                             KeyPressMask | KeyReleaseMask | FocusChangeMask |
                                 StructureNotifyMask)) {
  connection_.Add(window_, window_, *this);
  group_.Join(window_);
}

FormWindow::~FormWindow() {
  group_.Leave(window_);
  connection_.Remove(window_);
  XDestroyWindow(display_, window_);
}

void FormWindow::SetBounds(const Bounds& bounds) {
  const Bounds sane = SaneBounds(bounds);
  XMoveResizeWindow(display_, window_, sane.left, sane.top,
                    static_cast<unsigned>(sane.width),
                    static_cast<unsigned>(sane.height));
  SetPlacementHints(connection_, window_, sane, false);
}

void FormWindow::SetCaption(std::string_view caption) {
  SetTitle(connection_, window_, caption);
}

void FormWindow::Show() { XMapWindow(display_, window_); }

std::unique_ptr<NativeButton> FormWindow::CreateButton(ButtonEvents& events) {
  return std::make_unique<PushButton>(connection_, painter_, window_, focus_,
                                      events);
}

void FormWindow::OnEvent(const XEvent& event) {
  switch (event.type) {
    case KeyPress:
    case KeyRelease:
      focus_.Route(event.xkey);
      break;
    case FocusOut:
      if (event.xfocus.detail != NotifyInferior &&
          event.xfocus.detail != NotifyPointer) {
        focus_.Lost();
      }
      break;
    case DestroyNotify:
      // Ours are no longer dispatched when we destroy them.
      if (event.xdestroywindow.window == window_) Connection::EndAsClosed();
      break;
    case ClientMessage:
      if (connection_.IsCloseRequest(event)) events_.CloseRequested();
      break;
  }
}

}  // namespace platform::x11
