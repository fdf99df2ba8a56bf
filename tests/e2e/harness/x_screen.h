#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <vector>

#include "e2e/harness/image.h"
#include "e2e/harness/x_connection.h"
#include "platform/colour.h"

namespace e2e {

// What a session puts on a connection's screen of its own, and what it
// reads back: the screen as shown, and the icons window managers show.
class XScreen {
 public:
  explicit XScreen(XConnection& connection);

  // A window of our own over the whole screen, below every window made
  // after it, that never repaints: what a window above it showed stays on
  // the screen when that window goes, to be read after its program ended.
  Window Backdrop();
  // A window of our own above all others, filled with `colour`.
  Window Cover(const Rect& root_rect, platform::TColor colour);
  // Fills that part of the screen, over whatever windows show there, as
  // if their clients had drawn it: none of them is told.
  void Paint(const Rect& root_rect, platform::TColor colour);
  // Destroys a window, ours or another client's.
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

  // The icon that WM_HINTS gives, as window managers without _NET_WM_ICON
  // show it: the image, and the mask of the pixels it shows (1) or leaves
  // out (0), row by row. Nothing when the hints name no pixmap and mask.
  struct HintedIcon {
    Image image;
    std::vector<int> mask;
  };
  std::optional<HintedIcon> IconFromHints(Window window);

 private:
  unsigned long PixelOf(platform::TColor colour);
  // An image read from the server in the screen's visual, as colours.
  Image ColoursOf(XImage* image);
  std::string Described(Window window, const Rect& outer);
  std::string BackdropOutOfPlace();

  XConnection& x_;
  Display* const display_;
  const Window root_;
  std::vector<Window> covers_;
};

}  // namespace e2e
