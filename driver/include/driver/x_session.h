#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/image.h"

namespace e2e {

// One connection to an X server that does what a user and a window manager
// would do, and reads the screen back. Every wait in it is bounded.
class XSession {
 public:
  // Throws std::runtime_error when the display cannot be opened.
  explicit XSession(const std::string& display_name);
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  // The first viewable window under the root, depth first, whose WM_NAME is
  // `title`, other than those in `except`; nothing when none shows within
  // `timeout`.
  std::optional<Window> FindWindow(std::string_view title,
                                   std::chrono::milliseconds timeout,
                                   const std::vector<Window>& except = {});
  // The viewable windows of that title now, depth first.
  std::vector<Window> WindowsTitled(std::string_view title);
  // The viewable windows right below `window`, bottom to top.
  std::vector<Window> Children(Window window);
  bool Exists(Window window) { return PlacementOf(window).has_value(); }
  // WM_NAME; empty for a window that has none or is gone.
  std::string Title(Window window);
  // The inside of the window: its position on the root and its size. Throws
  // std::runtime_error when the window is gone.
  Rect ClientRect(Window window);

  // What a window manager does to activate a window: give it the input
  // focus the ICCCM way. It is not raised: where it lies does not change
  // what takes the keys, and under Wine (8.0) a raise can keep the program
  // from ever seeing what comes right behind it. Wine handles the raise's
  // ConfigureNotify with a request of its own, and events that come in with
  // the reply stay in its queue while it sleeps until the next event.
  void Focus(Window window);
  // Moves the pointer there and clicks button 1.
  void Click(int root_x, int root_y);
  // Moves the pointer there, nothing more.
  void MovePointer(int root_x, int root_y);
  void PressKey(unsigned long keysym);
  // Holds a key down, or lets it up; held, the server repeats it.
  void KeyDown(unsigned long keysym);
  void KeyUp(unsigned long keysym);
  // What a window manager's clients ask of it (ICCCM 4.1.4, EWMH): to
  // iconify a window, and to activate one, as a pager or a taskbar does;
  // `map` also maps it, as some tools do whatever its state.
  void Minimise(Window window);
  void Activate(Window window, bool map);
  bool Viewable(Window window);
  // The icon that WM_HINTS gives, as window managers without _NET_WM_ICON
  // show it: the image, and the mask of the pixels it shows (1) or leaves
  // out (0), row by row. Nothing when the hints name no pixmap and mask.
  struct HintedIcon {
    Image image;
    std::vector<int> mask;
  };
  std::optional<HintedIcon> IconFromHints(Window window);
  // The window WM_HINTS names as the leader of the window's group; None
  // when it names none.
  Window GroupLeader(Window window);
  // The width of each image _NET_WM_ICON holds, in its order (they are
  // square).
  std::vector<int> IconWidths(Window window);
  // All _NET_WM_ICON holds, as its 32-bit numbers; empty when it is not set.
  std::vector<std::uint32_t> NetWmIcon(Window window);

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

  // A window of our own over the whole screen, below every window made
  // after it, that never repaints: what a window above it showed stays on
  // the screen when that window goes, to be read after its program ended.
  Window Backdrop();
  // A window of our own above all others, filled with `colour`.
  Window Cover(const Rect& root_rect, platform::TColor colour);
  // Fills that part of the screen, over whatever windows show there, as
  // if their clients had drawn it: none of them is told.
  void Paint(const Rect& root_rect, platform::TColor colour);
  void Destroy(Window window);

  // The screen as shown there, whatever windows make it up. The rectangle
  // must lie on the screen.
  Image ReadScreen(const Rect& root_rect);
  // What would come between `window` and a read of the screen over
  // `root_rect`: a viewable window stacked above it, or above one of its
  // ancestors, that overlaps the rectangle, unless it is a cover of this
  // session's; and the backdrop, when it is not whole at the bottom. Each
  // named with its geometry; empty when nothing does.
  std::string InTheWay(Window window, const Rect& root_rect);
  // How far, per colour channel, what the screen shows may be from the
  // colour asked for: 0 when every channel has 8 bits.
  int ColourTolerance() const;

 private:
  void FakeKey(unsigned long keysym, bool down);
  void SendToRoot(Window window, const char* message, long data0, long data1);
  bool HasProtocol(Window window, Atom protocol);
  void SendProtocol(Window window, Atom protocol, long time = CurrentTime);
  void Ping(Window window, Atom ping);
  // The window's ID and title, to name it in messages.
  std::string Named(Window window);
  unsigned long PixelOf(platform::TColor colour);
  // An image read from the server in the screen's visual, as colours.
  Image ColoursOf(XImage* image);
  void FindBelow(Window parent, std::string_view title,
                 std::vector<Window>& found);

  // Where the window is on the root; nothing when it is gone.
  struct Placement {
    Rect inside;
    int border;
    bool viewable;
    // With its border.
    Rect Outer() const {
      return {inside.x - border, inside.y - border, inside.width + 2 * border,
              inside.height + 2 * border};
    }
  };
  std::optional<Placement> PlacementOf(Window window);
  // None when the window is gone.
  Window ParentOf(Window window);
  std::string Described(Window window, const Rect& outer);
  std::string BackdropOutOfPlace();

  Display* display_;
  Window root_;
  long pings_sent_ = 0;
  std::vector<Window> covers_;
  Window backdrop_ = None;
};

}  // namespace e2e
