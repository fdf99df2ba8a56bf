#pragma once

#include <X11/Xlib.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "connection.h"
#include "key_focus.h"
#include "platform/widget_set.h"

namespace platform::x11 {

// How the window manager and the session know this program.
struct ProgramIdentity {
  std::string res_name;   // the executable's file name, "sphere"
  std::string res_class;  // the same with a capital first letter, "Sphere"
  std::string title;      // the file name without its extension
  std::string host;       // this machine's name, for WM_CLIENT_MACHINE
};

// Worked out once, on first use.
const ProgramIdentity& ThisProgram();

// The parts of ThisProgram() that derive from the file name.
std::string ClassNameOf(std::string_view file_name);
std::string TitleOf(std::string_view file_name);

// Width and height of at least one pixel, which X insists on.
Bounds SaneBounds(const Bounds& bounds);

// WM_NAME (Latin-1, as ICCCM wants it; other characters become '?') and
// _NET_WM_NAME (UTF-8, exact).
void SetTitle(const Connection& connection, Window window,
              std::string_view utf8);

// WM_NORMAL_HINTS: the position and size are the program's own, kept where
// they are by a reparenting window manager (static gravity). A fixed size
// also sets the minimum and maximum to it.
void SetPlacementHints(const Connection& connection, Window window,
                       const Bounds& bounds, bool fixed_size);

void SetAtomProperty(const Connection& connection, Window window, Atom property,
                     Atom value);

// The application icon as older window managers take it from WM_HINTS: an
// image of the screen's depth and a one-bit mask of the pixels it shows.
struct IconPixmaps {
  Pixmap image = None;
  Pixmap mask = None;
};

// The hidden window that leads the group of all our top-levels, and what
// they share: the application's name, class and icon. Destroyed by another
// client, it is asked for nothing more, and the group goes on without it.
class WindowGroup final : private EventTarget {
 public:
  explicit WindowGroup(Connection& connection);
  ~WindowGroup();
  WindowGroup(const WindowGroup&) = delete;
  WindowGroup& operator=(const WindowGroup&) = delete;

  Window leader() const { return leader_; }

  // Gives a new top-level the program's properties (WM_CLASS, _NET_WM_PID,
  // WM_CLIENT_MACHINE, WM_HINTS), the protocols it answers
  // (WM_DELETE_WINDOW and _NET_WM_PING) and its place in the group; its
  // icon is kept up to date until it leaves.
  void Join(Window top_level);
  void Leave(Window top_level);

  // The icon of the leader and every member: _NET_WM_ICON data (empty
  // removes it) and the pixmaps, which the group frees when it goes.
  void SetIcon(std::vector<long> data, IconPixmaps pixmaps);

 private:
  // Never mapped, the leader has no event to handle: the connection notes
  // its destruction itself.
  void OnEvent(const XEvent&) override {}
  void SetProgramProperties(Window window);
  // WM_HINTS (input, state, group and icon) and _NET_WM_ICON.
  void SetWindowManagerHints(Window window);
  void FreePixmaps();

  Connection& connection_;
  Window leader_;
  std::vector<Window> members_;
  std::vector<long> icon_;
  IconPixmaps pixmaps_;
};

// What a top-level window tells the object it serves.
class TopLevelEvents {
 public:
  // The window manager's close request: the user closed the window.
  virtual void CloseRequested() = 0;
  // Another client destroyed the window, and everything in it.
  virtual void Destroyed() = 0;
  // A key that reached the window; false hands it on to the control with
  // the focus.
  virtual bool TakeKey(const XKeyEvent& event) {
    (void)event;
    return false;
  }
  // Part of the window itself came into view.
  virtual void Exposed(const XExposeEvent& event) { (void)event; }
  // A FocusIn or FocusOut of the window.
  virtual void FocusChanged(const XFocusChangeEvent& event) { (void)event; }

 protected:
  ~TopLevelEvents() = default;
};

// One of our top-level windows, in the program's window group, made
// unmapped with the client area and background asked for: no backing store
// (what is covered is gone, and the server repaints the background), and a
// resize keeps the contents at the top left. The keys that reach it go to
// the control with its keyboard focus, which hears when the window loses
// the keyboard. Destroyed by another client, it asks the server to free
// nothing more.
class TopLevel final : private EventTarget {
 public:
  // `events` beyond those every top-level selects (keys, focus, structure).
  TopLevel(Connection& connection, WindowGroup& group, const Bounds& bounds,
           unsigned long background, long events, TopLevelEvents& owner);
  ~TopLevel();
  TopLevel(const TopLevel&) = delete;
  TopLevel& operator=(const TopLevel&) = delete;

  Window window() const { return window_; }
  KeyFocus& focus() { return focus_; }

 private:
  void OnEvent(const XEvent& event) override;

  Connection& connection_;
  WindowGroup& group_;
  TopLevelEvents& owner_;
  const Window window_;
  KeyFocus focus_;
};

}  // namespace platform::x11
