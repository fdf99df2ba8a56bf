#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "e2e/harness/x_connection.h"

namespace e2e {

// What a window manager does to the windows of a connection's server, and
// what its clients ask of it. Every wait in it is bounded.
class XWindowManager {
 public:
  explicit XWindowManager(XConnection& connection);

  // What a window manager does to activate a window: give it the input
  // focus the ICCCM way. It is not raised: where it lies does not change
  // what takes the keys, and under Wine (8.0) a raise can keep the program
  // from ever seeing what comes right behind it. Wine handles the raise's
  // ConfigureNotify with a request of its own, and events that come in with
  // the reply stay in its queue while it sleeps until the next event.
  void Focus(Window window);
  // What a window manager's clients ask of it (ICCCM 4.1.4, EWMH): to
  // iconify a window, and to activate one, as a pager or a taskbar does;
  // `map` also maps it, as some tools do whatever its state.
  void Minimise(Window window);
  void Activate(Window window, bool map);

  // What a window manager does first: from now on, the top-levels of
  // other clients wait for this session to map them.
  void RedirectMapping();
  // The next top-level that asked to be mapped; nothing when none asks
  // within `timeout`.
  std::optional<Window> NextMapRequest(std::chrono::milliseconds timeout);
  void Map(Window window);
  void Unmap(Window window);

  // WM_DELETE_WINDOW, as a window manager sends it for the close box.
  void RequestClose(Window window);
  // Resizes and waits until the window has the new size; throws
  // std::runtime_error when it never does.
  void Resize(Window window, int width, int height);
  // Moves the window as its client would (its client area to that place
  // on the root, by the static gravity it asks for) and waits until it is
  // there; throws std::runtime_error when it does not get there.
  void Move(Window window, int root_x, int root_y);

  // Returns once the window's client has handled what was sent to it so
  // far and the server has done what that asked for, as its answers to
  // _NET_WM_PING tell. Throws std::runtime_error, naming the ping and the
  // window, when an answer never comes or the window takes no pings.
  void CatchUp(Window window);

 private:
  void SendToRoot(Window window, const char* message, long data0, long data1);
  bool HasProtocol(Window window, Atom protocol);
  void SendProtocol(Window window, Atom protocol, long time = CurrentTime);
  void Ping(Window window, Atom ping);
  // Waits until the window's client area is `placed`; throws
  // std::runtime_error, saying it `never` did and where it is, when it is
  // not.
  void AwaitPlacement(Window window,
                      const std::function<bool(const Rect&)>& placed,
                      const std::string& never);

  XConnection& x_;
  Display* const display_;
  const Window root_;
  long pings_sent_ = 0;
};

}  // namespace e2e
