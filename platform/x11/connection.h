#pragma once

#include <X11/Xlib.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "atspi/host.h"
#include "destroy_watch.h"

namespace platform::x11 {

// The atoms the windows' properties and messages use.
struct Atoms {
  Atom wm_protocols;
  Atom wm_delete_window;
  Atom net_wm_ping;
  Atom wm_client_leader;
  Atom utf8_string;
  Atom net_wm_name;
  Atom net_wm_pid;
  Atom net_wm_icon;
  Atom net_wm_window_type;
  Atom net_wm_window_type_dialog;
  Atom at_spi_bus;
  Atom wm_state;
  Atom net_active_window;
  Atom net_supported;
  Atom net_supporting_wm_check;
};

// Anything of ours that owns a window and handles its events.
class EventTarget {
 public:
  virtual void OnEvent(const XEvent& event) = 0;

 protected:
  ~EventTarget() = default;
};

// The connection to the X server, the screen every window goes on, and the
// dispatch of each event to the object that owns its window. A fault of
// the server's ends the program through EndOnDesktopFailure, with one line
// that starts with `program`: the connection lost (the server died, even
// in the middle of a drawing), and any protocol error but those that come
// of a window another client destroyed, which are dropped.
class Connection {
 public:
  // Opens $DISPLAY. Throws platform::Exception naming the display when
  // there is no server to talk to.
  explicit Connection(std::string_view program);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  const std::string& program() const { return program_; }
  Display* display() const { return display_; }
  int screen() const { return screen_; }
  Window root() const { return RootWindow(display_, screen_); }
  Visual* visual() const { return DefaultVisual(display_, screen_); }
  // The colormap of all our windows (ProgramColormap).
  Colormap colormap() const { return colormap_; }
  const Atoms& atoms() const { return atoms_; }

  // `top_level` is the window's top-level (itself for a top-level). The
  // window must select StructureNotifyMask, so that its destruction by
  // another client is known.
  void Add(Window window, Window top_level, EventTarget& target);
  void Remove(Window window);
  // Removes the window and destroys it, unless another client has.
  void Destroy(Window window);

  // Adds to the events selected on the root window, which go to the target
  // added for it.
  void SelectRootEvents(long mask);

  // Served beside the server while it is set; null for none. It may make
  // X requests and round trips.
  void SetLoopSource(atspi::LoopSource* source) { source_ = source; }
  // Whether input meant for that top-level is handled now: false while
  // another top-level is modal.
  bool TakesInput(Window top_level) const {
    return modal_ == None || modal_ == top_level;
  }

  // Waits for the next event and hands it to its window's owner, or for
  // what the loop source has, and serves that. Answers a
  // window manager's pings itself, for every window, modal or not. Events
  // for windows already gone are dropped. While a modal window is up, so
  // is input meant for any other top-level. A held key comes as presses
  // and one release at the end.
  void DispatchNext();

  // A window manager's WM_DELETE_WINDOW message: the user closed the window.
  bool IsCloseRequest(const XEvent& event) const;

  // The connection that has `display` open, or null: Xlib hands its error
  // handlers and hooks the display alone.
  static Connection* Of(Display* display);

  // That window of ours is gone, as the server's DestroyNotify says, and
  // with a top-level every window inside it: its errors are dropped from
  // now on, and Destroy asks the server for nothing of it. A window we
  // destroy ourselves has been removed first, and is no longer ours.
  void NoteDestroyed(Window window);
  // Whether the error comes of such a window, its DestroyNotify read but
  // maybe not yet dispatched: a request on that window or one inside it,
  // or text drawn there through the Render picture the server freed with
  // it.
  bool ComesOfADestroyedWindow(const XErrorEvent& error) const;
  // Whether the error is one to drop: an ExpectedError's, or one of a
  // destroyed window.
  bool Expects(const XErrorEvent& error);

  // While it lives, that one error of that one request is expected and
  // dropped; any other still ends the process.
  class ExpectedError {
   public:
    ExpectedError(Connection& connection, int request_code, int error_code);
    ~ExpectedError();
    ExpectedError(const ExpectedError&) = delete;
    ExpectedError& operator=(const ExpectedError&) = delete;

    // Whether the requests made so far met it; waits for the server.
    bool Happened();

   private:
    Connection& connection_;
  };

  const DestroyWatch& destroy_watch() const { return destroy_watch_; }

  // Makes `top_level` modal for as long as this lives.
  class ModalScope {
   public:
    ModalScope(Connection& connection, Window top_level);
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

   private:
    Connection& connection_;
    Window outer_;
  };

 private:
  struct Entry {
    Window top_level;
    EventTarget* target;
  };
  bool IsDestroyed(Window window) const;
  bool IsProtocol(const XEvent& event, Atom protocol) const;
  bool IsAutoRepeatRelease(const XEvent& event);
  // Waits until the server or the loop source has something, and serves
  // the source.
  void Serve();
  void Dispatch(XEvent& event);

  std::string program_;
  Display* display_;
  int screen_ = 0;
  Colormap colormap_ = None;
  Atoms atoms_{};
  bool detectable_auto_repeat_ = false;
  std::unordered_map<Window, Entry> entries_;
  // Windows of ours that another client destroyed.
  std::unordered_set<Window> destroyed_;
  int bad_picture_ = -1;  // Render's error code, where the server has it
  Window modal_ = None;
  long root_events_ = NoEventMask;
  atspi::LoopSource* source_ = nullptr;
  DestroyWatch destroy_watch_;
  // The error an ExpectedError lets through, and whether it came.
  int expected_request_ = -1;
  int expected_error_ = -1;
  bool expected_happened_ = false;
};

}  // namespace platform::x11
