#include "top_level.h"

#include "atspi_host.h"
#include "window_properties.h"
#include "window_state.h"

namespace platform::x11 {
namespace {

// A top-level window, unmapped, of the default visual.
Window CreateTopLevel(const Connection& connection, const Bounds& bounds,
                      unsigned long background, long event_mask) {
  const Bounds sane = SaneBounds(bounds);
  XSetWindowAttributes attributes{};
  attributes.background_pixel = background;
  attributes.bit_gravity = NorthWestGravity;
  attributes.backing_store = NotUseful;
  attributes.event_mask = event_mask;
  // Its children take it from here.
  attributes.colormap = connection.colormap();
  return XCreateWindow(
      connection.display(), connection.root(), sane.left, sane.top,
      static_cast<unsigned>(sane.width), static_cast<unsigned>(sane.height), 0,
      CopyFromParent, InputOutput, CopyFromParent,
      CWBackPixel | CWBitGravity | CWBackingStore | CWEventMask | CWColormap,
      &attributes);
}

// Whether a FocusIn or FocusOut gives the window the desktop's keyboard
// focus or takes it away. The focus moving between our own windows inside,
// the pointer's window getting keys, and a grab that lends the keyboard for
// a moment (a window manager's Alt+Tab) leave it as it was.
bool MovesTheDesktopsFocus(const XFocusChangeEvent& event) {
  return event.detail != NotifyInferior && event.detail != NotifyPointer &&
         event.mode != NotifyGrab && event.mode != NotifyUngrab;
}

}  // namespace

TopLevel::TopLevel(Connection& connection, WindowGroup& group,
                   const Bounds& bounds, unsigned long background, long events,
                   TopLevelEvents& owner)
    : connection_(connection),
      group_(group),
      owner_(owner),
      window_(CreateTopLevel(connection, bounds, background,
                             events | KeyPressMask | KeyReleaseMask |
                                 FocusChangeMask | StructureNotifyMask |
                                 PropertyChangeMask)) {
  connection_.Add(window_, window_, *this);
  group_.Join(window_);
}

TopLevel::~TopLevel() {
  group_.Leave(window_);
  connection_.Destroy(window_);
}

Bounds TopLevel::ScreenBounds() const {
  Display* display = connection_.display();
  Window root = None, child = None;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  XGetGeometry(display, window_, &root, &x, &y, &width, &height, &border,
               &depth);
  XTranslateCoordinates(display, window_, connection_.root(), 0, 0, &x, &y,
                        &child);
  return {x, y, static_cast<int>(width), static_cast<int>(height)};
}

void TopLevel::Present() { Activate(connection_, window_); }

void TopLevel::Deliver(const XKeyEvent& event) {
  // Handed on later, it may find another window of ours modal by now.
  if (!TakesInput()) return;
  // As the key's keysym without modifiers.
  XKeyEvent key = event;
  const KeySym keysym = XLookupKeysym(&key, 0);
  const bool pressed = event.type == KeyPress;
  if (!owner_.TakeKey(keysym, pressed)) {
    focus_.Route(static_cast<std::uint32_t>(keysym), pressed);
  }
}

void TopLevel::OnEvent(const XEvent& event) {
  switch (event.type) {
    case KeyPress:
    case KeyRelease:
      // The controls do not take keys themselves: they come here.
      owner_.Accessible().ForwardKey(
          KeyEventOf(event.xkey), [this, key = event.xkey] { Deliver(key); });
      break;
    case FocusOut:
      if (event.xfocus.detail != NotifyInferior &&
          event.xfocus.detail != NotifyPointer) {
        // After the keys that came before it, which the controls may still
        // be waiting for.
        owner_.Accessible().AfterKeys([this] { focus_.Lost(); });
      }
      [[fallthrough]];
    case FocusIn:
      if (MovesTheDesktopsFocus(event.xfocus)) {
        owner_.Accessible().SetActive(event.type == FocusIn);
      }
      break;
    case PropertyNotify:
      if (event.xproperty.atom == connection_.atoms().wm_state) {
        owner_.Accessible().SetIconified(IsIconic(connection_, window_));
      }
      break;
    case DestroyNotify:
      // Ours are no longer dispatched when we destroy them; one another
      // client made up is no destruction.
      if (event.xdestroywindow.window == window_ && !event.xany.send_event) {
        connection_.NoteDestroyed(window_);
        owner_.Destroyed();
      }
      break;
    case ClientMessage:
      if (connection_.IsCloseRequest(event)) owner_.CloseRequested();
      break;
    case Expose:
      owner_.Exposed(event.xexpose);
      break;
  }
}

}  // namespace platform::x11
