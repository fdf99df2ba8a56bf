#include "e2e/harness/x_window_manager.h"

#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <stdexcept>

#include "e2e/harness/wait.h"

namespace e2e {
namespace {

// Bounds against hangs. A program that has to finish a Draw before it
// answers may take a minute on a slow machine through qemu.
constexpr auto kResizeTimeout = std::chrono::seconds(60);
constexpr auto kPingTimeout = std::chrono::seconds(120);

using ErrorTrap = XConnection::ErrorTrap;
using Placement = XConnection::Placement;

}  // namespace

XWindowManager::XWindowManager(XConnection& connection)
    : x_(connection), display_(connection.display()), root_(connection.root()) {
  // Where the answers to _NET_WM_PING come.
  XSelectInput(display_, root_, SubstructureNotifyMask);
}

bool XWindowManager::HasProtocol(Window window, Atom protocol) {
  Atom* protocols = nullptr;
  int count = 0;
  ErrorTrap trap(display_);
  const bool listed = XGetWMProtocols(display_, window, &protocols, &count);
  bool has = false;
  for (int i = 0; listed && !trap.Failed() && i < count; ++i) {
    has = has || protocols[i] == protocol;
  }
  if (protocols) XFree(protocols);
  return has;
}

void XWindowManager::SendProtocol(Window window, Atom protocol, long time) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(protocol);
  event.xclient.data.l[1] = time;
  event.xclient.data.l[2] = static_cast<long>(window);  // _NET_WM_PING's
  XSendEvent(display_, window, False, NoEventMask, &event);
}

void XWindowManager::Focus(Window window) {
  ErrorTrap trap(display_);
  // ICCCM 4.1.7: the input hint says whether to set the focus, and
  // WM_TAKE_FOCUS asks the client to set it itself.
  bool input = true;
  if (XWMHints* hints = XGetWMHints(display_, window)) {
    if (hints->flags & InputHint) input = hints->input;
    XFree(hints);
  }
  if (input) XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
  const Atom take_focus = XInternAtom(display_, "WM_TAKE_FOCUS", False);
  if (HasProtocol(window, take_focus)) SendProtocol(window, take_focus);
  if (trap.Failed()) throw std::runtime_error("cannot focus the window");
}

void XWindowManager::SendToRoot(Window window, const char* message, long data0,
                                long data1) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, message, False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = data0;
  event.xclient.data.l[1] = data1;
  XSendEvent(display_, root_, False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XSync(display_, False);
}

void XWindowManager::Minimise(Window window) {
  SendToRoot(window, "WM_CHANGE_STATE", IconicState, 0);
}

void XWindowManager::Activate(Window window, bool map) {
  // Source 2: a pager, which a window manager obeys.
  SendToRoot(window, "_NET_ACTIVE_WINDOW", 2, CurrentTime);
  if (map) {
    XMapRaised(display_, window);
    XSync(display_, False);
  }
}

void XWindowManager::RedirectMapping() {
  ErrorTrap trap(display_);
  XSelectInput(display_, root_,
               SubstructureNotifyMask | SubstructureRedirectMask);
  if (trap.Failed()) {
    throw std::runtime_error("another client manages the windows already");
  }
}

std::optional<Window> XWindowManager::NextMapRequest(
    std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    XEvent e;
    if (XCheckTypedEvent(display_, MapRequest, &e)) return e.xmaprequest.window;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd connection{ConnectionNumber(display_), POLLIN, 0};
    poll(&connection, 1,
         static_cast<int>(std::min<long long>(left.count(), 100)));
  }
}

void XWindowManager::Map(Window window) {
  XMapWindow(display_, window);
  XSync(display_, False);
}

void XWindowManager::Unmap(Window window) {
  XUnmapWindow(display_, window);
  XSync(display_, False);
}

void XWindowManager::RequestClose(Window window) {
  const Atom close = XInternAtom(display_, "WM_DELETE_WINDOW", False);
  // A window manager kills the client of a window that cannot be asked.
  if (HasProtocol(window, close)) {
    SendProtocol(window, close);
  } else {
    XKillClient(display_, window);
  }
  XSync(display_, False);
}

void XWindowManager::CatchUp(Window window) {
  const Atom ping = XInternAtom(display_, "_NET_WM_PING", False);
  if (!HasProtocol(window, ping)) {
    throw std::runtime_error(x_.Named(window) +
                             " takes no _NET_WM_PING: nothing can tell when "
                             "its client has caught up");
  }
  // Twice, the second once the first is answered: a program under Wine
  // answers as it reads the X events, before it handles the messages they
  // became, and reads the next ones only once it has handled those.
  Ping(window, ping);
  Ping(window, ping);
}

void XWindowManager::Ping(Window window, Atom ping) {
  // The time field only has to come back; a count tells answers apart.
  const long stamp = ++pings_sent_;
  SendProtocol(window, ping, stamp);
  XFlush(display_);
  // The client sends it back to the root after all it was sent before.
  // Waiting on the connection itself, not by polling, returns as soon as
  // the answer is in: the benchmarks time by it.
  const auto deadline = std::chrono::steady_clock::now() + kPingTimeout;
  for (;;) {
    while (XPending(display_)) {
      XEvent e;
      XNextEvent(display_, &e);
      if (e.type == ClientMessage && e.xclient.window == root_ &&
          static_cast<Atom>(e.xclient.data.l[0]) == ping &&
          e.xclient.data.l[1] == stamp) {
        return;
      }
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd connection{ConnectionNumber(display_), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(left.count()));
  }
  const std::optional<Placement> placement = x_.PlacementOf(window);
  throw std::runtime_error(
      "no answer in " + std::to_string(kPingTimeout.count()) +
      " s to _NET_WM_PING number " + std::to_string(stamp) +
      " of this session, sent to " + x_.Named(window) + ", which is " +
      (!placement            ? "gone"
       : placement->viewable ? "viewable"
                             : "not viewable"));
}

void XWindowManager::Resize(Window window, int width, int height) {
  XResizeWindow(display_, window, static_cast<unsigned>(width),
                static_cast<unsigned>(height));
  AwaitPlacement(
      window,
      [&](const Rect& r) { return r.width == width && r.height == height; },
      "never took the size " + std::to_string(width) + " x " +
          std::to_string(height));
}

void XWindowManager::Move(Window window, int root_x, int root_y) {
  XMoveWindow(display_, window, root_x, root_y);
  AwaitPlacement(
      window, [&](const Rect& r) { return r.x == root_x && r.y == root_y; },
      "never got to " + std::to_string(root_x) + ", " + std::to_string(root_y));
}

void XWindowManager::AwaitPlacement(
    Window window, const std::function<bool(const Rect&)>& placed,
    const std::string& never) {
  XSync(display_, False);
  Rect r{};
  if (!WaitUntil(
          [&] {
            r = x_.ClientRect(window);
            return placed(r);
          },
          kResizeTimeout)) {
    throw std::runtime_error(x_.Named(window) + " " + never + ": it is " +
                             Describe(r));
  }
}

}  // namespace e2e
