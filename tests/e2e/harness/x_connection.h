#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/harness/image.h"

namespace e2e {

// "W x H at X, Y", as messages give a rectangle.
std::string Describe(const Rect& r);

// One connection to an X server, and what it reads of the windows there:
// what the parts of an XSession share. Windows of another client can go at
// any moment: a request on one that has gone fails without a word, and
// ErrorTrap tells.
class XConnection {
 public:
  // Throws std::runtime_error when the display cannot be opened.
  explicit XConnection(const std::string& display_name);
  ~XConnection();
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  Display* display() const { return display_; }
  Window root() const { return root_; }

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
  bool Viewable(Window window);
  // WM_NAME; empty for a window that has none or is gone.
  std::string Title(Window window);
  // The inside of the window: its position on the root and its size. Throws
  // std::runtime_error when the window is gone.
  Rect ClientRect(Window window);
  // The window WM_HINTS names as the leader of the window's group; None
  // when it names none.
  Window GroupLeader(Window window);
  // The width of each image _NET_WM_ICON holds, in its order (they are
  // square).
  std::vector<int> IconWidths(Window window);
  // All _NET_WM_ICON holds, as its 32-bit numbers; empty when it is not set.
  std::vector<std::uint32_t> NetWmIcon(Window window);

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
  // The window's ID and title, to name it in messages.
  std::string Named(Window window);
  // The session's backdrop (XScreen::Backdrop), None while there is none;
  // Named calls it so.
  Window backdrop() const { return backdrop_; }
  void SetBackdrop(Window backdrop) { backdrop_ = backdrop; }

  // Tells whether the requests made while it lives failed.
  class ErrorTrap {
   public:
    explicit ErrorTrap(Display* display);
    bool Failed();

   private:
    Display* display_;
  };

 private:
  void FindBelow(Window parent, std::string_view title,
                 std::vector<Window>& found);

  Display* display_;
  Window root_;
  Window backdrop_ = None;
};

}  // namespace e2e
