/*
 * Drives and inspects other clients' windows over one X connection: it finds them by title, fakes
 * input, asks them or the window manager for changes, and reads the screen back as colours. X
 * requests are asynchronous, so code that must know whether one failed wraps it in an ErrorTrap,
 * which syncs and reads an error code shared by the whole process. Resize, Move and Ping send a
 * request, wait for its effect and throw at a deadline. Covers and the backdrop are remembered by
 * id, so that InTheWay can tell them from windows that hide the one under test.
 */
#include "driver/x_session.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <poll.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <vector>

#include "driver/screen_colours.h"
#include "driver/wait.h"

namespace e2e {
namespace {

// Bounds against hangs. A program that has to finish a Draw before it
// answers may take a minute on a slow machine through qemu.
constexpr auto kResizeTimeout = std::chrono::seconds(60);
constexpr auto kPingTimeout = std::chrono::seconds(120);

// Windows of another client can go at any moment; the errors that causes
// are recorded here instead of ending the process, Xlib's default.
int last_error = 0;

// Xlib ignores the returned value. A later error overwrites an earlier one, so the code serves to
// tell that something failed, not what failed first.
int RecordError(Display*, XErrorEvent* event) {
  last_error = event->error_code;
  return 0;
}

// Tells whether the requests made while it lives failed.
class ErrorTrap {
 public:
  // The sync brings in errors of requests made earlier, and the reset then drops them, so they are
  // not blamed on what follows. Since last_error is shared, making a trap also wipes what an
  // enclosing one has seen: read the outer trap before calling a method that makes its own.
  explicit ErrorTrap(Display* display) : display_(display) {
    XSync(display_, False);
    last_error = 0;
  }
  bool Failed() {
    // Errors arrive some time after their request; without this round trip a failed one could
    // still look fine.
    XSync(display_, False);
    return last_error != 0;
  }

 private:
  Display* display_;
};

// A channel of a TrueColor pixel, scaled to 0..255.
int Channel(unsigned long pixel, unsigned long mask) {
  // Visuals without colour masks have 0 here, for which the shift and the division below would
  // make no sense.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const unsigned long max = mask >> shift;
  // Adding half of max rounds to the nearest level. With the 5-bit mask 0xF800, max is 31, and a
  // channel value of 16 gives (16 * 255 + 15) / 31 = 132.
  return static_cast<int>((((pixel & mask) >> shift) * 255 + max / 2) / max);
}

// One step between neighbouring levels, rounded up, in 0..255 units.
int StepBetween(int levels) {
  // Needs at least two levels. 32 levels lie 255 / 31 = 8.2 apart, and (255 + 30) / 31 gives 9;
  // with 256 or more every 8-bit value has its own level, so nothing is lost.
  return levels >= 256 ? 0 : (255 + levels - 2) / (levels - 1);
}

std::string Describe(const Rect& r) {
  return std::to_string(r.width) + " x " + std::to_string(r.height) + " at " +
         std::to_string(r.x) + ", " + std::to_string(r.y);
}

}  // namespace

XSession::XSession(const std::string& display_name)
    : display_(XOpenDisplay(display_name.c_str())) {
  if (!display_) {
    throw std::runtime_error("cannot open display " + display_name);
  }
  int event_base, error_base, major, minor;
  // Checked before anything else, because the clicks and key presses all go through XTEST.
  if (!XTestQueryExtension(display_, &event_base, &error_base, &major,
                           &minor)) {
    // A destructor does not run for an object whose constructor throws, so the connection has to
    // be closed by hand.
    XCloseDisplay(display_);
    throw std::runtime_error("display " + display_name + " has no XTEST");
  }
  // Xlib keeps one handler for the whole process, not one for each display.
  XSetErrorHandler(RecordError);
  root_ = DefaultRootWindow(display_);
  // Where the answers to _NET_WM_PING come.
  XSelectInput(display_, root_, SubstructureNotifyMask);
}

XSession::~XSession() { XCloseDisplay(display_); }

// Gives the first viewable window with that title which is not in except, or nothing when none
// turned up in time. Passing the windows known so far as except lets a caller wait for a new one
// of the same title.
std::optional<Window> XSession::FindWindow(std::string_view title,
                                           std::chrono::milliseconds timeout,
                                           const std::vector<Window>& except) {
  std::optional<Window> found;
  WaitUntil(
      [&] {
        // Searched afresh each time, since windows come and go between two looks.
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

std::vector<Window> XSession::WindowsTitled(std::string_view title) {
  std::vector<Window> found;
  FindBelow(root_, title, found);
  return found;
}

// Goes depth first, a window before its descendants, and on below a match too. As Children leaves
// out windows that are not viewable, nothing inside those is found. The search starts at the root
// and covers every depth, so a window that a window manager has put into a frame is found as well.
void XSession::FindBelow(Window parent, std::string_view title,
                         std::vector<Window>& found) {
  for (const Window w : Children(parent)) {
    if (Title(w) == title) found.push_back(w);
    FindBelow(w, title, found);
  }
}

// Lists the viewable children, bottom to top, the order in which XQueryTree gives them. InTheWay
// and BackdropOutOfPlace rely on that order. A window that is gone has no children here rather
// than being an error.
std::vector<Window> XSession::Children(Window window) {
  Window root, parent, *children = nullptr;
  unsigned int count = 0;
  ErrorTrap trap(display_);
  XQueryTree(display_, window, &root, &parent, &children, &count);
  // Read now, as the traps in the loop below reset last_error.
  const bool failed = trap.Failed();
  const std::vector<Window> all(children, children + (failed ? 0 : count));
  if (children) XFree(children);
  std::vector<Window> viewable;
  for (const Window w : all) {
    XWindowAttributes attributes;
    // A child may be destroyed after the list was made; each gets its own trap, so that one lost
    // window drops out alone.
    ErrorTrap gone(display_);
    XGetWindowAttributes(display_, w, &attributes);
    if (!gone.Failed() && attributes.map_state == IsViewable) {
      viewable.push_back(w);
    }
  }
  return viewable;
}

// An empty string stands for a window without a name as well as for one that is gone.
std::string XSession::Title(Window window) {
  char* name = nullptr;
  ErrorTrap trap(display_);
  XFetchName(display_, window, &name);
  const bool failed = trap.Failed();
  std::string title = name && !failed ? name : "";
  if (name) XFree(name);
  return title;
}

// Gives the area inside the border, in root coordinates. Throws when the window is gone, also when
// called from the waits in Resize and Move.
Rect XSession::ClientRect(Window window) {
  const std::optional<Placement> placement = PlacementOf(window);
  if (!placement) throw std::runtime_error("the window is gone");
  return placement->inside;
}

// Tells whether WM_PROTOCOLS of the window lists the protocol. A window without that property, or
// one that is gone, counts as not listing it.
bool XSession::HasProtocol(Window window, Atom protocol) {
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

// Does not flush the connection: each caller syncs or flushes afterwards, and a new one has to do
// the same, or the message may stay in Xlib's buffer.
void XSession::SendProtocol(Window window, Atom protocol, long time) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(protocol);
  event.xclient.data.l[1] = time;
  event.xclient.data.l[2] = static_cast<long>(window);  // _NET_WM_PING's
  // With an empty event mask the server delivers to the client that created the window, whatever
  // events it has selected.
  XSendEvent(display_, window, False, NoEventMask, &event);
}

void XSession::Focus(Window window) {
  ErrorTrap trap(display_);
  // ICCCM 4.1.7: the input hint says whether to set the focus, and
  // WM_TAKE_FOCUS asks the client to set it itself.
  bool input = true;
  if (XWMHints* hints = XGetWMHints(display_, window)) {
    // Without the flag the field means nothing, and the window is taken to want the focus, as it
    // is when it has no hints at all.
    if (hints->flags & InputHint) input = hints->input;
    XFree(hints);
  }
  if (input) XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
  const Atom take_focus = XInternAtom(display_, "WM_TAKE_FOCUS", False);
  if (HasProtocol(window, take_focus)) SendProtocol(window, take_focus);
  if (trap.Failed()) throw std::runtime_error("cannot focus the window");
}

void XSession::Click(int root_x, int root_y) {
  // A fake button event carries no position; it happens wherever the pointer is, so the pointer
  // has to move first.
  MovePointer(root_x, root_y);
  XTestFakeButtonEvent(display_, Button1, True, CurrentTime);
  XTestFakeButtonEvent(display_, Button1, False, CurrentTime);
  XSync(display_, False);
}

void XSession::MovePointer(int root_x, int root_y) {
  XTestFakeMotionEvent(display_, DefaultScreen(display_), root_x, root_y,
                       CurrentTime);
  XSync(display_, False);
}

// Uses only the key itself, without modifiers. For a capital letter or a shortcut the caller holds
// the modifier with KeyDown and lets it go with KeyUp.
void XSession::PressKey(unsigned long keysym) {
  FakeKey(keysym, true);
  FakeKey(keysym, false);
}

void XSession::KeyDown(unsigned long keysym) { FakeKey(keysym, true); }
void XSession::KeyUp(unsigned long keysym) { FakeKey(keysym, false); }

void XSession::FakeKey(unsigned long keysym, bool down) {
  const KeyCode code = XKeysymToKeycode(display_, keysym);
  // Xlib returns 0 for a keysym that no key of the current keyboard mapping produces.
  if (code == 0) throw std::runtime_error("no key for that keysym");
  XTestFakeKeyEvent(display_, code, down, CurrentTime);
  XSync(display_, False);
}

// Asks the window manager for something about a window: the event names that window but goes to
// the root, where a window manager listens. The window manager acts on it in its own time, so the
// sync only makes sure that the server has the request, not that it was carried out.
void XSession::SendToRoot(Window window, const char* message, long data0,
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

// WM_CHANGE_STATE with IconicState is the ICCCM's way for a client to have a window iconified;
// without a window manager nothing acts on it.
void XSession::Minimise(Window window) {
  SendToRoot(window, "WM_CHANGE_STATE", IconicState, 0);
}

void XSession::Activate(Window window, bool map) {
  // Source 2: a pager, which a window manager obeys.
  SendToRoot(window, "_NET_ACTIVE_WINDOW", 2, CurrentTime);
  if (map) {
    // Maps and raises the window directly as well. If a window manager redirects mapping, the
    // server turns this into a request to it.
    XMapRaised(display_, window);
    XSync(display_, False);
  }
}

// False for a window that is gone. IsViewable also needs every ancestor to be mapped, so a mapped
// window inside an unmapped one is not viewable.
bool XSession::Viewable(Window window) {
  ErrorTrap trap(display_);
  XWindowAttributes attributes{};
  const bool got = XGetWindowAttributes(display_, window, &attributes);
  return got && !trap.Failed() && attributes.map_state == IsViewable;
}

// Reads the icon that WM_HINTS names as two pixmaps, picture and mask. Gives nothing unless both
// are named and can be read. The mask comes row by row, 1 where its bit is set, so the entry for a
// pixel is at row * width + column.
std::optional<XSession::HintedIcon> XSession::IconFromHints(Window window) {
  ErrorTrap trap(display_);
  XWMHints* hints = XGetWMHints(display_, window);
  if (!hints) return std::nullopt;
  const bool named = (hints->flags & IconPixmapHint) &&
                     (hints->flags & IconMaskHint) && hints->icon_mask != None;
  // Copied out because the structure is freed before the pixmaps are read.
  const Pixmap pixmap = hints->icon_pixmap, mask = hints->icon_mask;
  XFree(hints);
  if (!named) return std::nullopt;
  Window root;
  int x, y;
  unsigned width = 0, height = 0, border, depth;
  XGetGeometry(display_, pixmap, &root, &x, &y, &width, &height, &border,
               &depth);
  XImage* picture =
      XGetImage(display_, pixmap, 0, 0, width, height, AllPlanes, ZPixmap);
  // Read at the picture's size. If the mask is smaller, the server refuses the request, the trap
  // sees it, and no icon is returned.
  XImage* bits = XGetImage(display_, mask, 0, 0, width, height, 1, XYPixmap);
  std::optional<HintedIcon> icon;
  // One check covers the geometry and both images, since a failed geometry leaves no size that the
  // images could be read with.
  if (!trap.Failed() && picture && bits) {
    icon = HintedIcon{ColoursOf(picture), {}};
    for (unsigned row = 0; row < height; ++row) {
      for (unsigned column = 0; column < width; ++column) {
        icon->mask.push_back(
            XGetPixel(bits, static_cast<int>(column), static_cast<int>(row))
                ? 1
                : 0);
      }
    }
  }
  if (picture) XDestroyImage(picture);
  if (bits) XDestroyImage(bits);
  return icon;
}

// None when the window has no hints or names no group.
Window XSession::GroupLeader(Window window) {
  Window leader = None;
  if (XWMHints* hints = XGetWMHints(display_, window)) {
    if (hints->flags & WindowGroupHint) leader = hints->window_group;
    XFree(hints);
  }
  return leader;
}

// Walks the images stored one after another in the property, each a width, a height and then width
// * height pixels. With a 16 x 16 and a 32 x 32 image, the second starts at 2 + 256 = 258 and the
// walk ends at 258 + 2 + 1024 = 1284, giving 16 and 32.
std::vector<int> XSession::IconWidths(Window window) {
  const std::vector<std::uint32_t> items = NetWmIcon(window);
  std::vector<int> widths;
  // Two items must be left to read a width and a height. The product is taken as size_t, so that
  // it does not wrap at 32 bits where size_t is wider.
  for (std::size_t at = 0; at + 2 <= items.size();
       at += 2 + std::size_t{items[at]} * items[at + 1]) {
    widths.push_back(static_cast<int>(items[at]));
  }
  return widths;
}

std::vector<std::uint32_t> XSession::NetWmIcon(Window window) {
  const Atom icon = XInternAtom(display_, "_NET_WM_ICON", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  ErrorTrap trap(display_);
  // The length counts 32-bit units and is large enough to fetch the whole property at once. A
  // property of another type comes back with no items.
  XGetWindowProperty(display_, window, icon, 0, LONG_MAX / 4, False,
                     XA_CARDINAL, &type, &format, &count, &after, &data);
  std::vector<std::uint32_t> items;
  if (!trap.Failed() && data && format == 32) {
    // Format-32 data comes as long.
    const auto* longs = reinterpret_cast<const long*>(data);
    for (unsigned long i = 0; i < count; ++i) {
      // Keeps the low 32 bits, which are the item, where long has 64.
      items.push_back(static_cast<std::uint32_t>(longs[i]));
    }
  }
  if (data) XFree(data);
  return items;
}

// Makes this session take the window manager's place: from now on, other clients' requests to map
// a top-level window arrive as events for NextMapRequest instead of being carried out.
void XSession::RedirectMapping() {
  ErrorTrap trap(display_);
  // XSelectInput replaces the whole mask, so the constructor's SubstructureNotifyMask is repeated;
  // without it the answers to pings would stop coming. The server lets only one client at a time
  // select the redirect, and the error it gives any other is what the trap catches.
  XSelectInput(display_, root_,
               SubstructureNotifyMask | SubstructureRedirectMask);
  if (trap.Failed()) {
    throw std::runtime_error("another client manages the windows already");
  }
}

std::optional<Window> XSession::NextMapRequest(
    std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    XEvent e;
    // Takes just the map request out and leaves other events queued. As it comes before the look
    // at the clock, a timeout of zero still finds a request that is already there.
    if (XCheckTypedEvent(display_, MapRequest, &e)) return e.xmaprequest.window;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd connection{ConnectionNumber(display_), POLLIN, 0};
    // Waits at most 100 ms in one go, then looks at the queue again even if the connection stayed
    // silent.
    poll(&connection, 1,
         static_cast<int>(std::min<long long>(left.count(), 100)));
  }
}

// The redirect does not hold for the client that selected it, so after RedirectMapping this maps
// the window at once.
void XSession::Map(Window window) {
  XMapWindow(display_, window);
  XSync(display_, False);
}

void XSession::Unmap(Window window) {
  XUnmapWindow(display_, window);
  XSync(display_, False);
}

// Asks the window to close if it lists WM_DELETE_WINDOW; the client may then still keep it open.
// Otherwise the client's connection is cut, which takes all its windows, not just this one.
void XSession::RequestClose(Window window) {
  const Atom close = XInternAtom(display_, "WM_DELETE_WINDOW", False);
  // A window manager kills the client of a window that cannot be asked.
  if (HasProtocol(window, close)) {
    SendProtocol(window, close);
  } else {
    XKillClient(display_, window);
  }
  XSync(display_, False);
}

void XSession::CatchUp(Window window) {
  const Atom ping = XInternAtom(display_, "_NET_WM_PING", False);
  // HasProtocol is false for a window that is gone too, so that case also ends here, described by
  // its id without a title.
  if (!HasProtocol(window, ping)) {
    throw std::runtime_error(Named(window) +
                             " takes no _NET_WM_PING: nothing can tell when "
                             "its client has caught up");
  }
  // Twice, the second once the first is answered: a program under Wine
  // answers as it reads the X events, before it handles the messages they
  // became, and reads the next ones only once it has handled those.
  Ping(window, ping);
  Ping(window, ping);
}

void XSession::Ping(Window window, Atom ping) {
  // The time field only has to come back; a count tells answers apart.
  const long stamp = ++pings_sent_;
  SendProtocol(window, ping, stamp);
  XFlush(display_);
  // The client sends it back to the root after all it was sent before.
  // Waiting on the connection itself, not by polling, returns as soon as
  // the answer is in: the benchmarks time by it.
  const auto deadline = std::chrono::steady_clock::now() + kPingTimeout;
  for (;;) {
    // Empties the queue before waiting, because events that Xlib has already read no longer show
    // on the connection and poll would sleep through them. Everything but the answer is dropped,
    // map requests included, so NextMapRequest will not see those that arrive during a ping.
    while (XPending(display_)) {
      XEvent e;
      XNextEvent(display_, &e);
      // A client answers by sending the same message to the root with the window field changed to
      // the root.
      if (e.type == ClientMessage && e.xclient.window == root_ &&
          static_cast<Atom>(e.xclient.data.l[0]) == ping &&
          e.xclient.data.l[1] == stamp) {
        return;
      }
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Looked at only after the queue is empty, so an answer that came in just before the deadline
    // still counts.
    if (left.count() <= 0) break;
    pollfd connection{ConnectionNumber(display_), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(left.count()));
  }
  const std::optional<Placement> placement = PlacementOf(window);
  throw std::runtime_error(
      "no answer in " + std::to_string(kPingTimeout.count()) +
      " s to _NET_WM_PING number " + std::to_string(stamp) +
      " of this session, sent to " + Named(window) + ", which is " +
      (!placement            ? "gone"
       : placement->viewable ? "viewable"
                             : "not viewable"));
}

// Names a window for messages, as in: window 0x1c00007 "Title". Title makes an ErrorTrap, so an
// enclosing trap has to be read before this is called.
std::string XSession::Named(Window window) {
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", window);
  const std::string title = Title(window);
  return std::string(window == backdrop_ ? "the backdrop " : "window ") + id +
         (title.empty() ? "" : " \"" + title + "\"");
}

// Width and height must be at least 1, as X has no empty windows. Returns once the window has
// exactly that size; a window manager or the client may delay or refuse it.
void XSession::Resize(Window window, int width, int height) {
  XResizeWindow(display_, window, static_cast<unsigned>(width),
                static_cast<unsigned>(height));
  XSync(display_, False);
  // Declared outside the condition, so that the message can give the last size seen.
  Rect r{};
  if (!WaitUntil(
          [&] {
            r = ClientRect(window);
            return r.width == width && r.height == height;
          },
          kResizeTimeout)) {
    throw std::runtime_error(Named(window) + " never took the size " +
                             std::to_string(width) + " x " +
                             std::to_string(height) + ": it is " + Describe(r));
  }
}

void XSession::Move(Window window, int root_x, int root_y) {
  XMoveWindow(display_, window, root_x, root_y);
  XSync(display_, False);
  Rect r{};
  if (!WaitUntil(
          [&] {
            // Compares the corner inside the border, in root coordinates, whatever window the
            // moved one lies in.
            r = ClientRect(window);
            return r.x == root_x && r.y == root_y;
          },
          kResizeTimeout)) {
    throw std::runtime_error(Named(window) + " never got to " +
                             std::to_string(root_x) + ", " +
                             std::to_string(root_y) + ": it is " + Describe(r));
  }
}

// Puts a plain window of one colour on top of the others. The server paints the background itself,
// so no expose events need handling here. The caller ends it with Destroy.
Window XSession::Cover(const Rect& root_rect, platform::TColor colour) {
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;  // a window manager leaves it be
  attributes.background_pixel = PixelOf(colour);
  const Window cover = XCreateWindow(
      display_, root_, root_rect.x, root_rect.y,
      static_cast<unsigned>(root_rect.width),
      static_cast<unsigned>(root_rect.height), 0, CopyFromParent, InputOutput,
      CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(display_, cover);
  XSync(display_, False);
  // InTheWay passes over the windows listed here, since they are put up on purpose.
  covers_.push_back(cover);
  return cover;
}

void XSession::Paint(const Rect& root_rect, platform::TColor colour) {
  XGCValues values{};
  values.foreground = PixelOf(colour);
  // Draws across the windows on the screen as well; by default a drawing on the root is clipped by
  // its children. Their clients are not told, so the colour stays until something repaints the
  // area.
  values.subwindow_mode = IncludeInferiors;
  const GC gc =
      XCreateGC(display_, root_, GCForeground | GCSubwindowMode, &values);
  XFillRectangle(display_, root_, gc, root_rect.x, root_rect.y,
                 static_cast<unsigned>(root_rect.width),
                 static_cast<unsigned>(root_rect.height));
  XFreeGC(display_, gc);
  XSync(display_, False);
}

// Creates a window as large as the screen and remembers it as the one backdrop that
// BackdropOutOfPlace checks.
Window XSession::Backdrop() {
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  // With no background the server paints nothing when part of the window is uncovered, so what a
  // window above it left behind stays visible.
  attributes.background_pixmap = None;
  const int screen = DefaultScreen(display_);
  const Window backdrop =
      XCreateWindow(display_, root_, 0, 0,
                    static_cast<unsigned>(DisplayWidth(display_, screen)),
                    static_cast<unsigned>(DisplayHeight(display_, screen)), 0,
                    CopyFromParent, InputOutput, CopyFromParent,
                    CWOverrideRedirect | CWBackPixmap, &attributes);
  // At the bottom, below whatever a window manager stacks later.
  XLowerWindow(display_, backdrop);
  // Mapped only after it was lowered; the other way round it would first appear above everything.
  XMapWindow(display_, backdrop);
  XSync(display_, False);
  backdrop_ = backdrop;
  return backdrop;
}

void XSession::Destroy(Window window) {
  XDestroyWindow(display_, window);
  XSync(display_, False);
  // The ids are forgotten with the window. One left in covers_ would make InTheWay ignore a later
  // window that got the same id.
  std::erase(covers_, window);
  if (window == backdrop_) backdrop_ = None;
}

unsigned long XSession::PixelOf(platform::TColor colour) {
  XColor c{};
  // X channels have 16 bits. Multiplying by 257 maps 0..255 exactly onto 0..65535: 255 * 257 =
  // 65535, and 128 becomes 0x8080.
  c.red = static_cast<unsigned short>(platform::SplitColor(colour).r * 257);
  c.green = static_cast<unsigned short>(platform::SplitColor(colour).g * 257);
  c.blue = static_cast<unsigned short>(platform::SplitColor(colour).b * 257);
  const int screen = DefaultScreen(display_);
  if (!XAllocColor(display_, DefaultColormap(display_, screen), &c)) {
    // Reached when the colormap has no room for the colour.
    return BlackPixel(display_, screen);
  }
  return c.pixel;
}

// Reads what the screen shows there, other clients' windows included. The rectangle must lie
// within the screen; otherwise the server refuses and this throws.
Image XSession::ReadScreen(const Rect& root_rect) {
  ErrorTrap trap(display_);
  XImage* shot =
      XGetImage(display_, root_, root_rect.x, root_rect.y,
                static_cast<unsigned>(root_rect.width),
                static_cast<unsigned>(root_rect.height), AllPlanes, ZPixmap);
  if (trap.Failed() || !shot) {
    if (shot) XDestroyImage(shot);
    throw std::runtime_error("cannot read the screen, " + Describe(root_rect));
  }
  Image image = ColoursOf(shot);
  XDestroyImage(shot);
  return image;
}

// Gives the window's size, border and root position, or nothing if either request failed. The
// attributes are not initialised, so they may be used only after the trap was read.
std::optional<XSession::Placement> XSession::PlacementOf(Window window) {
  XWindowAttributes attributes;
  int x = 0, y = 0;
  Window child;
  ErrorTrap trap(display_);
  XGetWindowAttributes(display_, window, &attributes);
  // The window's own 0, 0 is the corner inside its border, so the result is right at any depth of
  // nesting, while the x and y of the attributes are relative to the parent.
  XTranslateCoordinates(display_, window, root_, 0, 0, &x, &y, &child);
  if (trap.Failed()) return std::nullopt;
  return Placement{{x, y, attributes.width, attributes.height},
                   attributes.border_width,
                   attributes.map_state == IsViewable};
}

std::string XSession::Described(Window window, const Rect& outer) {
  return Named(window) + " (" + Describe(outer) + ")";
}

// None when the window is gone; the root has no parent either, so a climb has to stop there by
// itself.
Window XSession::ParentOf(Window window) {
  Window root, parent = None, *children = nullptr;
  unsigned int count = 0;
  ErrorTrap trap(display_);
  XQueryTree(display_, window, &root, &parent, &children, &count);
  if (children) XFree(children);
  return trap.Failed() ? None : parent;
}

// Below every other viewable window, and over the whole screen: what
// windows above it leave behind must be all it shows.
std::string XSession::BackdropOutOfPlace() {
  // An empty string means that all is well, which includes having no backdrop.
  if (backdrop_ == None) return {};
  const std::optional<Placement> placement = PlacementOf(backdrop_);
  if (!placement) return "the backdrop is gone";
  std::vector<std::string> wrong;
  if (!placement->viewable) wrong.push_back("is not viewable");
  const int screen = DefaultScreen(display_);
  const Rect r = placement->Outer();
  if (r.x != 0 || r.y != 0 || r.width != DisplayWidth(display_, screen) ||
      r.height != DisplayHeight(display_, screen)) {
    wrong.push_back("does not cover the screen");
  }
  const std::vector<Window> bottom_up = Children(root_);
  if (ParentOf(backdrop_) != root_) {
    wrong.push_back("is not a child of the root");
  } else if (placement->viewable && bottom_up.front() != backdrop_) {
    // The list holds viewable windows bottom to top, so whatever comes first in the backdrop's
    // stead lies below it.
    const Window below = bottom_up.front();
    const std::optional<Placement> p = PlacementOf(below);
    wrong.push_back("lies above " +
                    (p ? Described(below, p->Outer()) : "a window now gone"));
  }
  if (wrong.empty()) return {};
  // Joins the findings into one sentence, such as: the backdrop 0x400001 (800 x 600 at 0, 0) does
  // not cover the screen and lies above window 0x600003 (200 x 100 at 10, 10).
  std::string text = Described(backdrop_, r);
  for (std::size_t i = 0; i < wrong.size(); ++i) {
    text += (i == 0 ? " " : " and ") + wrong[i];
  }
  return text;
}

// Describes whatever may keep the rectangle from showing the window, joined by semicolons; empty
// when nothing does. A window can be hidden by its own siblings or by those of any window it lies
// in, such as a window manager's frame, so the loop climbs to the root and checks each level.
std::string XSession::InTheWay(Window window, const Rect& root_rect) {
  std::vector<std::string> found;
  if (std::string backdrop = BackdropOutOfPlace(); !backdrop.empty()) {
    found.push_back(std::move(backdrop));
  }
  for (Window w = window; w != root_;) {
    const Window parent = ParentOf(w);
    if (parent == None) {
      found.push_back(w == window ? "the window is gone"
                                  : "a window it lies in is gone");
      break;
    }
    // Stacked bottom to top: the siblings after it lie above it.
    const std::vector<Window> siblings = Children(parent);
    const auto self = std::find(siblings.begin(), siblings.end(), w);
    // Children lists viewable windows only, so a missing one is unmapped, or went after its parent
    // was asked for.
    if (self == siblings.end()) {
      found.push_back(w == window ? "the window is not viewable"
                                  : "a window it lies in is not viewable");
      break;
    }
    for (auto above = self + 1; above != siblings.end(); ++above) {
      if (std::find(covers_.begin(), covers_.end(), *above) != covers_.end()) {
        continue;
      }
      const std::optional<Placement> p = PlacementOf(*above);
      // It may have gone or been unmapped since the siblings were listed, and then it hides
      // nothing.
      if (!p || !p->viewable) continue;
      const Rect overlap = Intersect(p->Outer(), root_rect);
      // A window above that does not reach into the rectangle does no harm.
      if (overlap.width == 0 || overlap.height == 0) continue;
      found.push_back(Described(*above, p->Outer()) + " lies above " +
                      Named(window) + ", over " + Describe(overlap));
    }
    w = parent;
  }
  std::string text;
  for (const std::string& f : found) text += (text.empty() ? "" : "; ") + f;
  return text;
}

// Turns an image into colours by the default visual, for screen shots and icon pixmaps alike. The
// image stays the caller's to destroy.
Image XSession::ColoursOf(XImage* shot) {
  const int screen = DefaultScreen(display_);
  const Visual* visual = DefaultVisual(display_, screen);
  Image image(shot->width, shot->height, 0);
  std::vector<unsigned long> values(image.pixels.size());
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      values[static_cast<std::size_t>(y) * image.width + x] =
          XGetPixel(shot, x, y);
    }
  }

  if (visual->c_class == TrueColor) {
    // The masks alone give the colour here, so the server need not be asked.
    for (std::size_t i = 0; i < values.size(); ++i) {
      image.pixels[i] = platform::RGBToColor(
          static_cast<std::uint8_t>(Channel(values[i], visual->red_mask)),
          static_cast<std::uint8_t>(Channel(values[i], visual->green_mask)),
          static_cast<std::uint8_t>(Channel(values[i], visual->blue_mask)));
    }
    return image;
  }
  // Every other visual goes through the colormap the screen shows.
  std::map<unsigned long, platform::TColor> colours;
  // Collects each pixel value once, so that the server is asked about the distinct values and not
  // about every pixel.
  for (const unsigned long v : values) colours[v] = 0;
  std::vector<XColor> query;
  for (const auto& [pixel, colour] : colours) {
    XColor c{};
    c.pixel = pixel;
    query.push_back(c);
  }
  XQueryColors(display_, ShownColormap(display_, screen), query.data(),
               static_cast<int>(query.size()));
  for (const XColor& c : query) {
    // Keeps the high byte of 16 bits, which undoes the factor in PixelOf: 0x8080 becomes 0x80.
    colours[c.pixel] =
        platform::RGBToColor(static_cast<std::uint8_t>(c.red >> 8),
                             static_cast<std::uint8_t>(c.green >> 8),
                             static_cast<std::uint8_t>(c.blue >> 8));
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    image.pixels[i] = colours[values[i]];
  }
  return image;
}

// Tells how far, in 0..255 units, a channel read back may lie from the one asked for.
int XSession::ColourTolerance() const {
  const int screen = DefaultScreen(display_);
  const Visual* visual = DefaultVisual(display_, screen);
  if (visual->c_class == TrueColor) {
    // The coarsest channel decides. With 5, 6 and 5 bits that is 32 levels and a tolerance of 9;
    // with 8 bits each it is 0.
    const int bits = std::min({std::popcount(visual->red_mask),
                               std::popcount(visual->green_mask),
                               std::popcount(visual->blue_mask)});
    return StepBetween(1 << bits);
  }
  // A colormap shared by every colour can promise no more than an even
  // cube of levels.
  int levels = 1;
  // Finds the largest cube that fits the colormap. For 256 entries, 6 * 6 * 6 = 216 fits and 7 * 7
  // * 7 = 343 does not, so there are 6 levels and a tolerance of 51.
  while ((levels + 1) * (levels + 1) * (levels + 1) <= visual->map_entries) {
    ++levels;
  }
  return StepBetween(levels);
}

}  // namespace e2e
