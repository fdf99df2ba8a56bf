#include "top_level.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <memory>
#include <system_error>

#include "drawn/latin1.h"

namespace platform::x11 {
namespace {

std::string ExecutableFileName() {
  std::error_code error;
  const std::filesystem::path exe =
      std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error && exe.has_filename()) return exe.filename().string();
  // No /proc: the name we were started under.
  return program_invocation_short_name;
}

std::string HostName() {
  char name[HOST_NAME_MAX + 1] = {};
  if (gethostname(name, sizeof name - 1) != 0) return "localhost";
  return name;
}

struct XFreeDeleter {
  void operator()(void* p) const { XFree(p); }
};
template <typename T>
using XPtr = std::unique_ptr<T, XFreeDeleter>;

const unsigned char* AsBytes(const void* data) {
  return static_cast<const unsigned char*>(data);
}

void SetString(const Connection& connection, Window window, Atom property,
               Atom type, std::string_view text) {
  XChangeProperty(connection.display(), window, property, type, 8,
                  PropModeReplace, AsBytes(text.data()),
                  static_cast<int>(text.size()));
}

void SetWindowProperty(const Connection& connection, Window window,
                       Atom property, Window value) {
  const long data = static_cast<long>(value);
  XChangeProperty(connection.display(), window, property, XA_WINDOW, 32,
                  PropModeReplace, AsBytes(&data), 1);
}

// A top-level window, unmapped, of the default visual.
Window CreateTopLevel(const Connection& connection, const Bounds& bounds,
                      unsigned long background, long event_mask) {
  const Bounds sane = SaneBounds(bounds);
  XSetWindowAttributes attributes{};
  attributes.background_pixel = background;
  attributes.bit_gravity = NorthWestGravity;
  attributes.backing_store = NotUseful;
  attributes.event_mask = event_mask;
  // Its children take it from here.
  attributes.colormap = connection.colormap();
  return XCreateWindow(
      connection.display(), connection.root(), sane.left, sane.top,
      static_cast<unsigned>(sane.width), static_cast<unsigned>(sane.height), 0,
      CopyFromParent, InputOutput, CopyFromParent,
      CWBackPixel | CWBitGravity | CWBackingStore | CWEventMask | CWColormap,
      &attributes);
}

}  // namespace

std::string ClassNameOf(std::string_view file_name) {
  std::string name(file_name);
  if (!name.empty()) {
    name[0] =
        static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  }
  return name;
}

std::string TitleOf(std::string_view file_name) {
  // A leading dot starts a hidden file's name, not an extension.
  const std::size_t dot = file_name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::string(file_name);
  return std::string(file_name.substr(0, dot));
}

const ProgramIdentity& ThisProgram() {
  static const ProgramIdentity identity = [] {
    const std::string file = ExecutableFileName();
    return ProgramIdentity{file, ClassNameOf(file), TitleOf(file), HostName()};
  }();
  return identity;
}

Bounds SaneBounds(const Bounds& bounds) {
  return {bounds.left, bounds.top, std::max(1, bounds.width),
          std::max(1, bounds.height)};
}

void SetTitle(const Connection& connection, Window window,
              std::string_view utf8) {
  // ISO 8859-1 is the encoding of STRING properties.
  SetString(connection, window, XA_WM_NAME, XA_STRING, drawn::ToLatin1(utf8));
  SetString(connection, window, connection.atoms().net_wm_name,
            connection.atoms().utf8_string, utf8);
}

void SetPlacementHints(const Connection& connection, Window window,
                       const Bounds& bounds, bool fixed_size) {
  XPtr<XSizeHints> hints(XAllocSizeHints());
  hints->flags = PPosition | PSize | PWinGravity;
  hints->x = bounds.left;
  hints->y = bounds.top;
  hints->width = bounds.width;
  hints->height = bounds.height;
  hints->win_gravity = StaticGravity;
  if (fixed_size) {
    hints->flags |= PMinSize | PMaxSize;
    hints->min_width = hints->max_width = bounds.width;
    hints->min_height = hints->max_height = bounds.height;
  }
  XSetWMNormalHints(connection.display(), window, hints.get());
}

void SetAtomProperty(const Connection& connection, Window window, Atom property,
                     Atom value) {
  const long data = static_cast<long>(value);
  XChangeProperty(connection.display(), window, property, XA_ATOM, 32,
                  PropModeReplace, AsBytes(&data), 1);
}

WindowGroup::WindowGroup(Connection& connection)
    : connection_(connection),
      // Never mapped: it only carries properties.
      leader_(XCreateSimpleWindow(connection.display(), connection.root(), 0, 0,
                                  1, 1, 0, 0, 0)) {
  XSelectInput(connection_.display(), leader_, StructureNotifyMask);
  connection_.Add(leader_, leader_, *this);
  SetTitle(connection_, leader_, ThisProgram().title);
  SetProgramProperties(leader_);
  SetWindowManagerHints(leader_);
}

WindowGroup::~WindowGroup() {
  FreePixmaps();
  connection_.Destroy(leader_);
}

void WindowGroup::FreePixmaps() {
  for (const Pixmap pixmap : {pixmaps_.image, pixmaps_.mask}) {
    if (pixmap != None) XFreePixmap(connection_.display(), pixmap);
  }
  pixmaps_ = {};
}

void WindowGroup::Join(Window top_level) {
  SetProgramProperties(top_level);
  Atom protocols[] = {connection_.atoms().wm_delete_window,
                      connection_.atoms().net_wm_ping};
  XSetWMProtocols(connection_.display(), top_level, protocols,
                  static_cast<int>(std::size(protocols)));
  SetWindowManagerHints(top_level);
  members_.push_back(top_level);
}

void WindowGroup::Leave(Window top_level) { std::erase(members_, top_level); }

void WindowGroup::SetIcon(std::vector<long> data, IconPixmaps pixmaps) {
  FreePixmaps();
  icon_ = std::move(data);
  pixmaps_ = pixmaps;
  SetWindowManagerHints(leader_);
  for (const Window member : members_) SetWindowManagerHints(member);
}

void WindowGroup::SetProgramProperties(Window window) {
  Display* display = connection_.display();
  const ProgramIdentity& program = ThisProgram();

  XClassHint class_hint{const_cast<char*>(program.res_name.c_str()),
                        const_cast<char*>(program.res_class.c_str())};
  XSetClassHint(display, window, &class_hint);

  const long pid = getpid();
  XChangeProperty(display, window, connection_.atoms().net_wm_pid, XA_CARDINAL,
                  32, PropModeReplace, AsBytes(&pid), 1);
  SetString(connection_, window, XA_WM_CLIENT_MACHINE, XA_STRING, program.host);
  SetWindowProperty(connection_, window, connection_.atoms().wm_client_leader,
                    leader_);
}

void WindowGroup::SetWindowManagerHints(Window window) {
  XPtr<XWMHints> hints(XAllocWMHints());
  hints->flags = InputHint | StateHint | WindowGroupHint;
  hints->input = True;
  hints->initial_state = NormalState;
  hints->window_group = leader_;
  if (pixmaps_.image != None) {
    hints->flags |= IconPixmapHint | IconMaskHint;
    hints->icon_pixmap = pixmaps_.image;
    hints->icon_mask = pixmaps_.mask;
  }
  XSetWMHints(connection_.display(), window, hints.get());

  const Atom property = connection_.atoms().net_wm_icon;
  if (icon_.empty()) {
    XDeleteProperty(connection_.display(), window, property);
    return;
  }
  XChangeProperty(connection_.display(), window, property, XA_CARDINAL, 32,
                  PropModeReplace, AsBytes(icon_.data()),
                  static_cast<int>(icon_.size()));
}

TopLevel::TopLevel(Connection& connection, WindowGroup& group,
                   const Bounds& bounds, unsigned long background, long events,
                   TopLevelEvents& owner)
    : connection_(connection),
      group_(group),
      owner_(owner),
      window_(CreateTopLevel(connection, bounds, background,
                             events | KeyPressMask | KeyReleaseMask |
                                 FocusChangeMask | StructureNotifyMask)) {
  connection_.Add(window_, window_, *this);
  group_.Join(window_);
}

TopLevel::~TopLevel() {
  group_.Leave(window_);
  connection_.Destroy(window_);
}

void TopLevel::OnEvent(const XEvent& event) {
  switch (event.type) {
    case KeyPress:
    case KeyRelease:
      // The controls do not take keys themselves: they come here.
      if (!owner_.TakeKey(event.xkey)) focus_.Route(event.xkey);
      break;
    case FocusOut:
      if (event.xfocus.detail != NotifyInferior &&
          event.xfocus.detail != NotifyPointer) {
        focus_.Lost();
      }
      owner_.FocusChanged(event.xfocus);
      break;
    case FocusIn:
      owner_.FocusChanged(event.xfocus);
      break;
    case DestroyNotify:
      // Ours are no longer dispatched when we destroy them; one another
      // client made up is no destruction.
      if (event.xdestroywindow.window == window_ && !event.xany.send_event) {
        connection_.NoteDestroyed(window_);
        owner_.Destroyed();
      }
      break;
    case ClientMessage:
      if (connection_.IsCloseRequest(event)) owner_.CloseRequested();
      break;
    case Expose:
      owner_.Exposed(event.xexpose);
      break;
  }
}

}  // namespace platform::x11
