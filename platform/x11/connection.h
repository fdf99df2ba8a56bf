#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <string_view>
#include <unordered_map>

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
};

// Anything of ours that owns a window and handles its events.
class EventTarget {
 public:
  virtual void OnEvent(const XEvent& event) = 0;

 protected:
  ~EventTarget() = default;
};

// The connection to the X server, the screen every window goes on, and the
// dispatch of each event to the object that owns its window. Every X fault
// ends the process at once with one line on stderr that starts with
// `program`: a lost connection (the server died, even in the middle of a
// drawing) and any protocol error, but for the errors that come of a window
// another client destroyed: those end it as closed. One per process.
class Connection {
 public:
  // Opens $DISPLAY. Throws platform::Exception naming the display when
  // there is no server to talk to.
  explicit Connection(std::string_view program);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  Display* display() const { return display_; }
  int screen() const { return screen_; }
  Window root() const { return RootWindow(display_, screen_); }
  Visual* visual() const { return DefaultVisual(display_, screen_); }
  Colormap colormap() const { return DefaultColormap(display_, screen_); }
  const Atoms& atoms() const { return atoms_; }

  // `top_level` is the window's top-level (itself for a top-level).
  void Add(Window window, Window top_level, EventTarget& target);
  void Remove(Window window);

  // Waits for the next event and hands it to its window's owner. Answers a
  // window manager's pings itself, for every window, modal or not. Events
  // for windows already gone are dropped. While a modal window is up, so
  // is input meant for any other top-level. A held key comes as presses
  // and one release at the end.
  void DispatchNext();

  // A window manager's WM_DELETE_WINDOW message: the user closed the window.
  bool IsCloseRequest(const XEvent& event) const;

  // Ends the process at once with exit code 0, as closing the window
  // would, for when another client destroyed a window of ours: the server
  // freed the window and what was made on it, and our teardown would ask it
  // to free them again.
  [[noreturn]] static void EndAsClosed();

  // Whether the error comes of a window of ours that another client
  // destroyed, its DestroyNotify read but maybe not yet dispatched: a
  // request on that window or one inside it, or text drawn there through
  // the Render picture the server freed with it.
  bool ComesOfADestroyedWindow(const XErrorEvent& error) const;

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
    bool destroyed = false;  // by another client: ours are removed first
  };
  // Without XKB's detectable auto-repeat, how long a key's release waits
  // for the press that would make it a repeat: the two may come apart on
  // the way from the server.
  static constexpr std::chrono::milliseconds kRepeatPressWait{50};

  bool IsProtocol(const XEvent& event, Atom protocol) const;
  bool IsAutoRepeatRelease(const XEvent& event);
  // Whether an event is queued, or comes within `wait`.
  bool EventWithin(std::chrono::milliseconds wait);
  void Dispatch(XEvent& event);
  void NoteDestroyed(Window window);
  bool IsDestroyed(Window window) const;

  Display* display_;
  int screen_;
  Atoms atoms_;
  bool detectable_auto_repeat_ = false;
  std::unordered_map<Window, Entry> entries_;
  bool any_destroyed_ = false;
  int bad_picture_ = -1;  // Render's error code, where the server has it
  Window modal_ = None;
};

}  // namespace platform::x11
