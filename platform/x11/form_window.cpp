#include "platform/x11/form_window.h"

#include "platform/x11/push_button.h"
#include "platform/x11/top_level.h"
#include "platform/x11/window_properties.h"

namespace platform::x11 {

FormWindow::FormWindow(Context& context, FormEvents& events)
    : context_(context),
      events_(events),
      display_(context.connection.display()) {}

FormWindow::~FormWindow() {
  if (window_ == None) return;
  context_.group.Leave(window_);
  context_.dispatcher.Remove(window_);
  XDestroyWindow(display_, window_);
}

void FormWindow::Create() {
  // Keys come here from the buttons, which do not take them.
  window_ = CreateTopLevel(context_.connection, bounds_,
                           context_.painter.Pixel(kButtonFace),
                           KeyPressMask | KeyReleaseMask);
  context_.dispatcher.Add(window_, window_, *this);
  context_.group.Join(window_);
  SetPlacementHints(context_.connection, window_, bounds_, false);
  SetTitle(context_.connection, window_, caption_);
}

void FormWindow::SetBounds(const Bounds& bounds) {
  bounds_ = SaneBounds(bounds);
  if (window_ == None) {
    Create();
    return;
  }
  XMoveResizeWindow(display_, window_, bounds_.left, bounds_.top,
                    static_cast<unsigned>(bounds_.width),
                    static_cast<unsigned>(bounds_.height));
  SetPlacementHints(context_.connection, window_, bounds_, false);
}

void FormWindow::SetCaption(std::string_view caption) {
  caption_ = caption;
  SetTitle(context_.connection, XWindow(), caption_);
}

void FormWindow::Show() { XMapWindow(display_, XWindow()); }

std::unique_ptr<NativeButton> FormWindow::CreateButton(ButtonEvents& events) {
  return std::make_unique<PushButton>(context_, XWindow(), focus_, events);
}

void FormWindow::Handle(const XEvent& event) {
  switch (event.type) {
    case KeyPress:
    case KeyRelease:
      focus_.Route(event.xkey);
      break;
    case ClientMessage:
      if (IsCloseRequest(context_.connection, event)) events_.CloseRequested();
      break;
  }
}

}  // namespace platform::x11
