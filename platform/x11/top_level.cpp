#include "top_level.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>

#include "drawn/latin1.h"

namespace platform::x11 {
namespace {

struct XFreeDeleter {
  void operator()(void* p) const { XFree(p); }
};
template <typename T>
using XPtr = std::unique_ptr<T, XFreeDeleter>;

const unsigned char* AsBytes(const void* data) {
  return static_cast<const unsigned char*>(data);
}

void SetString(const Connection& connection, Window window, Atom property,
               Atom type, std::string_view text) {
  XChangeProperty(connection.display(), window, property, type, 8,
                  PropModeReplace, AsBytes(text.data()),
                  static_cast<int>(text.size()));
}

void SetWindowProperty(const Connection& connection, Window window,
                       Atom property, Window value) {
  const long data = static_cast<long>(value);
  XChangeProperty(connection.display(), window, property, XA_WINDOW, 32,
                  PropModeReplace, AsBytes(&data), 1);
}

// A top-level window, unmapped, of the default visual.
Window CreateTopLevel(const Connection& connection, const Bounds& bounds,
                      unsigned long background, long event_mask) {
  const Bounds sane = SaneBounds(bounds);
  XSetWindowAttributes attributes{};
  attributes.background_pixel = background;
  attributes.bit_gravity = NorthWestGravity;
  attributes.backing_store = NotUseful;
  attributes.event_mask = event_mask;
  return XCreateWindow(
      connection.display(), connection.root(), sane.left, sane.top,
      static_cast<unsigned>(sane.width), static_cast<unsigned>(sane.height), 0,
      CopyFromParent, InputOutput, CopyFromParent,
      CWBackPixel | CWBitGravity | CWBackingStore | CWEventMask, &attributes);
}

}  // namespace

Bounds SaneBounds(const Bounds& bounds) {
  return {bounds.left, bounds.top, std::max(1, bounds.width),
          std::max(1, bounds.height)};
}

void SetTitle(const Connection& connection, Window window,
              std::string_view utf8) {
  // ISO 8859-1 is the encoding of STRING properties.
  SetString(connection, window, XA_WM_NAME, XA_STRING, drawn::ToLatin1(utf8));
  SetString(connection, window, connection.atoms().net_wm_name,
            connection.atoms().utf8_string, utf8);
}

void SetPlacementHints(const Connection& connection, Window window,
                       const Bounds& bounds, bool fixed_size) {
  XPtr<XSizeHints> hints(XAllocSizeHints());
  hints->flags = PPosition | PSize | PWinGravity;
  hints->x = bounds.left;
  hints->y = bounds.top;
  hints->width = bounds.width;
  hints->height = bounds.height;
  hints->win_gravity = StaticGravity;
  if (fixed_size) {
    hints->flags |= PMinSize | PMaxSize;
    hints->min_width = hints->max_width = bounds.width;
    hints->min_height = hints->max_height = bounds.height;
  }
  XSetWMNormalHints(connection.display(), window, hints.get());
}

void SetAtomProperty(const Connection& connection, Window window, Atom property,
                     Atom value) {
  const long data = static_cast<long>(value);
  XChangeProperty(connection.display(), window, property, XA_ATOM, 32,
                  PropModeReplace, AsBytes(&data), 1);
}

WindowGroup::WindowGroup(const Connection& connection)
    : connection_(connection),
      // Never mapped: it only carries properties.
      leader_(XCreateSimpleWindow(connection.display(), connection.root(), 0, 0,
                                  1, 1, 0, 0, 0)) {
  SetTitle(connection_, leader_, ThisProgram().title);
  SetProgramProperties(leader_);
  SetWindowManagerHints(leader_);
}

WindowGroup::~WindowGroup() {
  FreePixmaps();
  XDestroyWindow(connection_.display(), leader_);
}

void WindowGroup::FreePixmaps() {
  for (const Pixmap pixmap : {pixmaps_.image, pixmaps_.mask}) {
    if (pixmap != None) XFreePixmap(connection_.display(), pixmap);
  }
  pixmaps_ = {};
}

void WindowGroup::Join(Window top_level) {
  SetProgramProperties(top_level);
  Atom protocols[] = {connection_.atoms().wm_delete_window,
                      connection_.atoms().net_wm_ping};
  XSetWMProtocols(connection_.display(), top_level, protocols,
                  static_cast<int>(std::size(protocols)));
  SetWindowManagerHints(top_level);
  members_.push_back(top_level);
}

void WindowGroup::Leave(Window top_level) { std::erase(members_, top_level); }

void WindowGroup::SetIcon(std::vector<long> data, IconPixmaps pixmaps) {
  FreePixmaps();
  icon_ = std::move(data);
  pixmaps_ = pixmaps;
  SetWindowManagerHints(leader_);
  for (const Window member : members_) SetWindowManagerHints(member);
}

void WindowGroup::SetProgramProperties(Window window) {
  Display* display = connection_.display();
  const ProgramIdentity& program = ThisProgram();

  XClassHint class_hint{const_cast<char*>(program.res_name.c_str()),
                        const_cast<char*>(program.res_class.c_str())};
  XSetClassHint(display, window, &class_hint);

  const long pid = getpid();
  XChangeProperty(display, window, connection_.atoms().net_wm_pid, XA_CARDINAL,
                  32, PropModeReplace, AsBytes(&pid), 1);
  SetString(connection_, window, XA_WM_CLIENT_MACHINE, XA_STRING, program.host);
  SetWindowProperty(connection_, window, connection_.atoms().wm_client_leader,
                    leader_);
}

void WindowGroup::SetWindowManagerHints(Window window) {
  XPtr<XWMHints> hints(XAllocWMHints());
  hints->flags = InputHint | StateHint | WindowGroupHint;
  hints->input = True;
  hints->initial_state = NormalState;
  hints->window_group = leader_;
  if (pixmaps_.image != None) {
    hints->flags |= IconPixmapHint | IconMaskHint;
    hints->icon_pixmap = pixmaps_.image;
    hints->icon_mask = pixmaps_.mask;
  }
  XSetWMHints(connection_.display(), window, hints.get());

  const Atom property = connection_.atoms().net_wm_icon;
  if (icon_.empty()) {
    XDeleteProperty(connection_.display(), window, property);
    return;
  }
  XChangeProperty(connection_.display(), window, property, XA_CARDINAL, 32,
                  PropModeReplace, AsBytes(icon_.data()),
                  static_cast<int>(icon_.size()));
}

TopLevel::TopLevel(Connection& connection, WindowGroup& group,
                   const Bounds& bounds, unsigned long background, long events,
                   TopLevelEvents& owner)
    : connection_(connection),
      group_(group),
      owner_(owner),
      window_(CreateTopLevel(connection, bounds, background,
                             events | KeyPressMask | KeyReleaseMask |
                                 FocusChangeMask | StructureNotifyMask)) {
  connection_.Add(window_, window_, *this);
  group_.Join(window_);
}

TopLevel::~TopLevel() {
  group_.Leave(window_);
  const bool destroyed = connection_.IsDestroyed(window_);
  connection_.Remove(window_);
  if (!destroyed) XDestroyWindow(connection_.display(), window_);
}

void TopLevel::OnEvent(const XEvent& event) {
  switch (event.type) {
    case KeyPress:
    case KeyRelease: {
      // The controls do not take keys themselves: they come here, as the
      // key's keysym without modifiers.
      XKeyEvent key = event.xkey;
      const KeySym keysym = XLookupKeysym(&key, 0);
      const bool pressed = event.type == KeyPress;
      if (!owner_.TakeKey(keysym, pressed)) {
        focus_.Route(static_cast<std::uint32_t>(keysym), pressed);
      }
      break;
    }
    case FocusOut:
      if (event.xfocus.detail != NotifyInferior &&
          event.xfocus.detail != NotifyPointer) {
        focus_.Lost();
      }
      owner_.FocusChanged(event.xfocus);
      break;
    case FocusIn:
      owner_.FocusChanged(event.xfocus);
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
