#include "connection.h"

#include <X11/XKBlib.h>
#include <X11/extensions/render.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "colormap.h"
#include "platform/exception.h"
#include "platform/widget_set.h"

namespace platform::x11 {
namespace {

// Xlib's handlers are the process's, and are given the display alone. One
// GUI thread reads this.
std::vector<Connection*>& OpenConnections() {
  static std::vector<Connection*> open;
  return open;
}

// The handlers run with Xlib's C code on the stack: they build their line
// in buffers of their own and end the program without going back into it.
// Only Xlib allocates, when XGetErrorDatabaseText first loads its error
// database.
[[noreturn]] void Fail(const Connection* connection, const char* what) {
  char line[512];
  std::snprintf(line, sizeof line, "%s: %s",
                connection ? connection->program().c_str() : "?", what);
  EndOnDesktopFailure(line);
}

int OnConnectionLost(Display* display) {
  char what[256];
  std::snprintf(what, sizeof what,
                "lost the connection to the X server on \"%s\"",
                DisplayString(display));
  Fail(Connection::Of(display), what);
}

int OnProtocolError(Display* display, XErrorEvent* error) {
  Connection* connection = Connection::Of(display);
  if (connection && connection->Expects(*error)) return 0;
  char text[160] = {};
  XGetErrorText(display, error->error_code, text, sizeof text);
  char number[16];
  std::snprintf(number, sizeof number, "%d", error->request_code);
  char request[80] = {};
  XGetErrorDatabaseText(display, "XRequest", number, number, request,
                        sizeof request);
  char what[320];
  std::snprintf(what, sizeof what,
                "X protocol error: %s, in request %s (minor %d) on resource "
                "0x%lx",
                text, request, error->minor_code, error->resourceid);
  Fail(connection, what);
}

// The screen number of a display name as it was typed, "4294967295" say,
// not as Xlib's int has it, which wraps round.
std::string ScreenAsTyped(std::string_view display_name) {
  const std::string_view display =
      display_name.substr(display_name.rfind(':') + 1);
  const std::size_t dot = display.find('.');
  return std::string(dot == std::string_view::npos ? "0"
                                                   : display.substr(dot + 1));
}

Display* Open(std::string_view program) {
  // A write to a dead server then reaches Xlib's handler instead of killing
  // us without a word.
  std::signal(SIGPIPE, SIG_IGN);
  XSetIOErrorHandler(OnConnectionLost);
  XSetErrorHandler(OnProtocolError);

  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    const std::string name = XDisplayName(nullptr);
    throw Exception(std::string(program) + ": cannot open display \"" + name +
                    "\"" + (name.empty() ? " (DISPLAY is not set)" : ""));
  }
  // Xlib takes a negative screen number, or one past int's range, as it
  // comes: nothing would be there to draw on.
  const int screen = DefaultScreen(display);
  if (screen < 0 || screen >= ScreenCount(display)) {
    const std::string name = XDisplayName(nullptr);
    XCloseDisplay(display);
    throw Exception(std::string(program) + ": cannot open display \"" + name +
                    "\" (no screen " + ScreenAsTyped(name) + ")");
  }
  return display;
}

Atoms InternAtoms(Display* display) {
  // One round trip for all of them.
  char* names[] = {
      const_cast<char*>("WM_PROTOCOLS"),
      const_cast<char*>("WM_DELETE_WINDOW"),
      const_cast<char*>("_NET_WM_PING"),
      const_cast<char*>("WM_CLIENT_LEADER"),
      const_cast<char*>("UTF8_STRING"),
      const_cast<char*>("_NET_WM_NAME"),
      const_cast<char*>("_NET_WM_PID"),
      const_cast<char*>("_NET_WM_ICON"),
      const_cast<char*>("_NET_WM_WINDOW_TYPE"),
      const_cast<char*>("_NET_WM_WINDOW_TYPE_DIALOG"),
      const_cast<char*>("AT_SPI_BUS"),
      const_cast<char*>("WM_STATE"),
      const_cast<char*>("_NET_ACTIVE_WINDOW"),
      const_cast<char*>("_NET_SUPPORTED"),
      const_cast<char*>("_NET_SUPPORTING_WM_CHECK"),
  };
  Atom atoms[std::size(names)];
  XInternAtoms(display, names, std::size(names), False, atoms);
  return {atoms[0],  atoms[1],  atoms[2],  atoms[3],  atoms[4],
          atoms[5],  atoms[6],  atoms[7],  atoms[8],  atoms[9],
          atoms[10], atoms[11], atoms[12], atoms[13], atoms[14]};
}

// What a modal window keeps from the rest: clicks, keys and close requests.
// Exposure and pointer crossings still go through, so the windows behind it
// keep painting themselves.
bool IsInput(const XEvent& event) {
  switch (event.type) {
    case KeyPress:
    case KeyRelease:
    case ButtonPress:
    case ButtonRelease:
    case ClientMessage:
      return true;
    default:
      return false;
  }
}

}  // namespace

Connection::Connection(std::string_view program)
    : program_(program), display_(Open(program)) {
  // The handlers name the program from here on.
  OpenConnections().push_back(this);
  screen_ = DefaultScreen(display_);
  colormap_ = ProgramColormap(display_, screen_);
  atoms_ = InternAtoms(display_);
  // A held key then gives presses and one release at the end, not a
  // release and a press per repeat. Where the server cannot, Dispatch
  // drops the repeats' releases itself.
  Bool supported = False;
  XkbSetDetectableAutoRepeat(display_, True, &supported);
  detectable_auto_repeat_ = supported;

  int opcode = 0, first_event = 0, first_error = 0;
  if (XQueryExtension(display_, "RENDER", &opcode, &first_event,
                      &first_error)) {
    bad_picture_ = first_error + BadPicture;
  }
  // Known as soon as read: the errors the destruction causes can come in
  // the same read, and they are handled before the event is dispatched.
  destroy_watch_.Watch(display_);
}

Connection::~Connection() {
  // Closing still reads what the server sent last, through the handlers.
  XCloseDisplay(display_);
  std::erase(OpenConnections(), this);
}

Connection* Connection::Of(Display* display) {
  for (Connection* connection : OpenConnections()) {
    if (connection->display_ == display) return connection;
  }
  return nullptr;
}

void Connection::Add(Window window, Window top_level, EventTarget& target) {
  entries_[window] = {top_level, &target};
}

void Connection::Remove(Window window) { entries_.erase(window); }

void Connection::Destroy(Window window) {
  Remove(window);
  if (!IsDestroyed(window)) XDestroyWindow(display_, window);
}

void Connection::SelectRootEvents(long mask) {
  root_events_ |= mask;
  XSelectInput(display_, root(), root_events_);
}

void Connection::DispatchNext() {
  // XPending, not XQLength: the source's handlers make round trips, which
  // leave events read into Xlib's queue that no poll would see. It also
  // sends what is queued, as XNextEvent does before it waits.
  if (source_ && !XPending(display_)) {
    Serve();
    return;
  }
  XEvent event;
  XNextEvent(display_, &event);
  Dispatch(event);
}

void Connection::Serve() {
  std::vector<pollfd> fds{{ConnectionNumber(display_), POLLIN, 0}};
  const int timeout = source_->Prepare(fds);
  // A lost server shows as readable, and XPending then reports it; an
  // interrupted wait is one more turn.
  poll(fds.data(), fds.size(), timeout);
  source_->Process();
}

bool Connection::IsAutoRepeatRelease(const XEvent& event) {
  if (event.type != KeyRelease || detectable_auto_repeat_) return false;
  // A repeat is a release and a press of the key at the same moment, which
  // the server makes together: once it has answered a round trip sent
  // after the release came, the press is here if there is one, however
  // slowly the two travelled.
  if (!XEventsQueued(display_, QueuedAfterReading)) XSync(display_, False);
  if (!XEventsQueued(display_, QueuedAlready)) return false;
  XEvent next;
  XPeekEvent(display_, &next);
  return next.type == KeyPress && next.xkey.keycode == event.xkey.keycode &&
         next.xkey.time == event.xkey.time &&
         next.xkey.window == event.xkey.window;
}

void Connection::Dispatch(XEvent& event) {
  if (event.type == MappingNotify) {
    XRefreshKeyboardMapping(&event.xmapping);
    return;
  }
  if (IsAutoRepeatRelease(event)) return;
  if (IsProtocol(event, atoms_.net_wm_ping)) {
    // The answer is the same message, sent back to the root window.
    XEvent reply = event;
    reply.xclient.window = root();
    XSendEvent(display_, root(), False,
               SubstructureNotifyMask | SubstructureRedirectMask, &reply);
    return;
  }
  const auto entry = entries_.find(event.xany.window);
  if (entry == entries_.end()) return;
  if (modal_ != None && entry->second.top_level != modal_ && IsInput(event)) {
    return;
  }
  entry->second.target->OnEvent(event);
}

void Connection::NoteDestroyed(Window window) {
  const auto entry = entries_.find(window);
  if (entry == entries_.end()) return;
  destroyed_.insert(window);
  if (entry->second.top_level != window) return;
  for (const auto& [inner, inside] : entries_) {
    if (inside.top_level == window) destroyed_.insert(inner);
  }
}

bool Connection::IsDestroyed(Window window) const {
  return destroyed_.contains(window);
}

bool Connection::ComesOfADestroyedWindow(const XErrorEvent& error) const {
  if (error.error_code == BadWindow || error.error_code == BadDrawable) {
    return IsDestroyed(error.resourceid);
  }
  return !destroyed_.empty() && error.error_code == bad_picture_;
}

bool Connection::Expects(const XErrorEvent& error) {
  if (error.request_code == expected_request_ &&
      error.error_code == expected_error_) {
    expected_happened_ = true;
    return true;
  }
  return ComesOfADestroyedWindow(error);
}

bool Connection::IsProtocol(const XEvent& event, Atom protocol) const {
  return event.type == ClientMessage &&
         event.xclient.message_type == atoms_.wm_protocols &&
         static_cast<Atom>(event.xclient.data.l[0]) == protocol;
}

bool Connection::IsCloseRequest(const XEvent& event) const {
  return IsProtocol(event, atoms_.wm_delete_window);
}

Connection::ExpectedError::ExpectedError(Connection& connection,
                                         int request_code, int error_code)
    : connection_(connection) {
  // What is queued before belongs to no one's expectation.
  XSync(connection_.display(), False);
  connection_.expected_request_ = request_code;
  connection_.expected_error_ = error_code;
  connection_.expected_happened_ = false;
}

bool Connection::ExpectedError::Happened() {
  XSync(connection_.display(), False);
  return connection_.expected_happened_;
}

Connection::ExpectedError::~ExpectedError() {
  XSync(connection_.display(), False);
  connection_.expected_request_ = connection_.expected_error_ = -1;
}

Connection::ModalScope::ModalScope(Connection& connection, Window top_level)
    : connection_(connection), outer_(connection.modal_) {
  connection_.modal_ = top_level;
}

Connection::ModalScope::~ModalScope() { connection_.modal_ = outer_; }

}  // namespace platform::x11
