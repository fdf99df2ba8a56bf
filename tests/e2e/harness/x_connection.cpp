/*
 * Wraps one Xlib connection and reads windows that belong to other clients and may vanish between
 * two requests. A process-wide handler records X errors in last_error, and ErrorTrap brackets
 * requests with syncs to learn whether one failed. Searches by title walk the window tree through
 * Children, which drops windows that are gone or not viewable, while ClientRect and Exists rest on
 * PlacementOf. The traps share last_error, so one must be read with Failed before the next is
 * made.
 */
#include "e2e/harness/x_connection.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "e2e/harness/wait.h"

namespace e2e {
namespace {

// Windows of another client can go at any moment; the errors that causes
// are recorded here instead of ending the process, Xlib's default.
int last_error = 0;

int RecordError(Display*, XErrorEvent* event) {
  last_error = event->error_code;
  return 0;
}

}  // namespace

std::string Describe(const Rect& r) {
  return std::to_string(r.width) + " x " + std::to_string(r.height) + " at " +
         std::to_string(r.x) + ", " + std::to_string(r.y);
}

XConnection::ErrorTrap::ErrorTrap(Display* display) : display_(display) {
  // This sync brings in the errors of earlier requests, so that zeroing last_error drops them and
  // they are not blamed on this trap.
  XSync(display_, False);
  last_error = 0;
}

bool XConnection::ErrorTrap::Failed() {
  // Xlib sends requests without waiting, so an error may still be on its way; the sync makes the
  // server deal with all of them first.
  XSync(display_, False);
  return last_error != 0;
}

XConnection::XConnection(const std::string& display_name)
    : display_(XOpenDisplay(display_name.c_str())) {
  if (!display_) {
    throw std::runtime_error("cannot open display " + display_name);
  }
  int event_base, error_base, major, minor;
  if (!XTestQueryExtension(display_, &event_base, &error_base, &major,
                           &minor)) {
    // The destructor does not run when the constructor throws, so the display is closed here.
    XCloseDisplay(display_);
    throw std::runtime_error("display " + display_name + " has no XTEST");
  }
  // The handler is set for the whole process, not per display, and stays set after this object
  // ends.
  XSetErrorHandler(RecordError);
  root_ = DefaultRootWindow(display_);
}

XConnection::~XConnection() { XCloseDisplay(display_); }

std::optional<Window> XConnection::FindWindow(
    std::string_view title, std::chrono::milliseconds timeout,
    const std::vector<Window>& except) {
  std::optional<Window> found;
  // Each try walks the tree anew, so a window mapped during the wait is found; on a timeout
  // `found` stays empty.
  WaitUntil(
      [&] {
        for (const Window w : WindowsTitled(title)) {
          if (std::find(except.begin(), except.end(), w) == except.end()) {
            found = w;
            return true;
          }
        }
        return false;
      },
      timeout);
  return found;
}

std::vector<Window> XConnection::WindowsTitled(std::string_view title) {
  std::vector<Window> found;
  FindBelow(root_, title, found);
  return found;
}

void XConnection::FindBelow(Window parent, std::string_view title,
                            std::vector<Window>& found) {
  for (const Window w : Children(parent)) {
    if (Title(w) == title) found.push_back(w);
    // A window is listed before those inside it. What lies below an unviewable window is not
    // searched, as Children leaves that window out.
    FindBelow(w, title, found);
  }
}

std::vector<Window> XConnection::Children(Window window) {
  Window root, parent, *children = nullptr;
  unsigned int count = 0;
  ErrorTrap trap(display_);
  XQueryTree(display_, window, &root, &parent, &children, &count);
  // Read now, because the traps in the loop below reset last_error.
  const bool failed = trap.Failed();
  const std::vector<Window> all(children, children + (failed ? 0 : count));
  if (children) XFree(children);
  std::vector<Window> viewable;
  for (const Window w : all) {
    XWindowAttributes attributes;
    ErrorTrap gone(display_);
    XGetWindowAttributes(display_, w, &attributes);
    // `attributes` is filled in only when the request succeeded, so the trap is asked first.
    if (!gone.Failed() && attributes.map_state == IsViewable) {
      viewable.push_back(w);
    }
  }
  return viewable;
}

std::string XConnection::Title(Window window) {
  char* name = nullptr;
  ErrorTrap trap(display_);
  XFetchName(display_, window, &name);
  const bool failed = trap.Failed();
  std::string title = name && !failed ? name : "";
  if (name) XFree(name);
  return title;
}

Rect XConnection::ClientRect(Window window) {
  const std::optional<Placement> placement = PlacementOf(window);
  if (!placement) throw std::runtime_error("the window is gone");
  return placement->inside;
}

bool XConnection::Viewable(Window window) {
  ErrorTrap trap(display_);
  XWindowAttributes attributes{};
  const bool got = XGetWindowAttributes(display_, window, &attributes);
  return got && !trap.Failed() && attributes.map_state == IsViewable;
}

Window XConnection::GroupLeader(Window window) {
  Window leader = None;
  if (XWMHints* hints = XGetWMHints(display_, window)) {
    if (hints->flags & WindowGroupHint) leader = hints->window_group;
    XFree(hints);
  }
  return leader;
}

std::vector<int> XConnection::IconWidths(Window window) {
  const std::vector<std::uint32_t> items = NetWmIcon(window);
  std::vector<int> widths;
  // Each image is its width, its height, then width times height pixels. A 16 x 16 image at 0
  // takes 2 + 256 numbers, so the next one starts at 258.
  for (std::size_t at = 0; at + 2 <= items.size();
       at += 2 + std::size_t{items[at]} * items[at + 1]) {
    widths.push_back(static_cast<int>(items[at]));
  }
  return widths;
}

std::vector<std::uint32_t> XConnection::NetWmIcon(Window window) {
  const Atom icon = XInternAtom(display_, "_NET_WM_ICON", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  ErrorTrap trap(display_);
  XGetWindowProperty(display_, window, icon, 0, LONG_MAX / 4, False,
                     XA_CARDINAL, &type, &format, &count, &after, &data);
  std::vector<std::uint32_t> items;
  if (!trap.Failed() && data && format == 32) {
    // Format-32 data comes as long.
    const auto* longs = reinterpret_cast<const long*>(data);
    for (unsigned long i = 0; i < count; ++i) {
      // Where long has 64 bits, only the low 32 carry the number.
      items.push_back(static_cast<std::uint32_t>(longs[i]));
    }
  }
  if (data) XFree(data);
  return items;
}

std::optional<XConnection::Placement> XConnection::PlacementOf(Window window) {
  XWindowAttributes attributes;
  int x = 0, y = 0;
  Window child;
  ErrorTrap trap(display_);
  XGetWindowAttributes(display_, window, &attributes);
  // The attributes give a position relative to the parent, so the window's own 0, 0, inside its
  // border, is translated to the root instead.
  XTranslateCoordinates(display_, window, root_, 0, 0, &x, &y, &child);
  if (trap.Failed()) return std::nullopt;
  return Placement{{x, y, attributes.width, attributes.height},
                   attributes.border_width,
                   attributes.map_state == IsViewable};
}

Window XConnection::ParentOf(Window window) {
  Window root, parent = None, *children = nullptr;
  unsigned int count = 0;
  ErrorTrap trap(display_);
  XQueryTree(display_, window, &root, &parent, &children, &count);
  if (children) XFree(children);
  return trap.Failed() ? None : parent;
}

std::string XConnection::Named(Window window) {
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", window);
  const std::string title = Title(window);
  return std::string(window == backdrop_ ? "the backdrop " : "window ") + id +
         (title.empty() ? "" : " \"" + title + "\"");
}

}  // namespace e2e
