#include "connection.h"

#include <libdecor.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/widget_set.h"
#include "seat.h"

namespace platform::wayland {
namespace {

// libwayland's log and libdecor's errors are the process's, and are told
// nothing of the connection: one GUI thread reads these.
const Connection* current = nullptr;
// The last line libwayland logged: the text of a protocol error comes only
// so. Written inside libwayland, which it must not call back into.
char last_log[512];

void OnLog(const char* format, va_list args) {
  std::vsnprintf(last_log, sizeof last_log, format, args);
  const std::size_t length = std::strlen(last_log);
  if (length > 0 && last_log[length - 1] == '\n') last_log[length - 1] = '\0';
}

[[noreturn]] void FailWith(const char* what) {
  char line[768];
  std::snprintf(line, sizeof line, "%s: %s",
                current ? current->program().c_str() : "?", what);
  EndOnDesktopFailure(line);
}

void OnDecorationError(libdecor*, libdecor_error, const char* message) {
  char what[600];
  std::snprintf(what, sizeof what, "the window decorations failed: %s",
                message);
  FailWith(what);
}

// The rest of it is reserved, and null.
libdecor_interface decoration_interface = [] {
  libdecor_interface interface {};
  interface.error = OnDecorationError;
  return interface;
}();

// The socket libwayland connects to, as the user would name it.
std::string SocketName() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return name && *name ? name : "wayland-0";
}

wl_display* Connect(std::string_view program) {
  wl_log_set_handler_client(OnLog);
  const std::string name = SocketName();
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // libwayland would log a line of its own, beside ours.
  if (!std::getenv("WAYLAND_SOCKET") && name[0] != '/' &&
      (!runtime || runtime[0] != '/')) {
    throw NoCompositor(std::string(program) +
                       ": no Wayland compositor to connect to on \"" + name +
                       "\" (XDG_RUNTIME_DIR is not set)");
  }
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    throw NoCompositor(std::string(program) +
                       ": no Wayland compositor answers on \"" + name + "\" (" +
                       std::strerror(errno) + ")");
  }
  return display;
}

bool IsInput(const WindowEvent& event) {
  switch (event.kind) {
    case WindowEvent::Kind::kButton:
    case WindowEvent::Kind::kKey:
    case WindowEvent::Kind::kClose:
      return true;
    default:
      // The pointer's place, so that the windows behind a modal one still
      // show it over their buttons, and the keyboard's coming and going.
      return false;
  }
}

}  // namespace

Connection::Connection(std::string_view program)
    : program_(program), display_(Connect(program)) {
  current = this;
  drawing_queue_ = wl_display_create_queue(display_);
  registry_ = wl_display_get_registry(display_);
  static const wl_registry_listener listener = {OnGlobal, OnGlobalRemove};
  wl_registry_add_listener(registry_, &listener, this);
  // The globals, then what binding them brought: the seat's capabilities.
  if (wl_display_roundtrip(display_) < 0 ||
      wl_display_roundtrip(display_) < 0) {
    Fail();
  }
  const char* missing = !compositor_ ? "wl_compositor" : !shm_ ? "wl_shm" : "";
  if (*missing) {
    Release();
    throw Exception(program_ + ": the Wayland compositor on \"" + SocketName() +
                    "\" offers no " + missing);
  }
  decorations_ = libdecor_new(display_, &decoration_interface);
  if (!decorations_) {
    Release();
    throw Exception(program_ + ": out of memory");
  }
  // libdecor binds what it needs: a compositor that lacks it says so here.
  if (wl_display_roundtrip(display_) < 0) Fail();
}

Connection::~Connection() { Release(); }

void Connection::Release() {
  if (decorations_) libdecor_unref(decorations_);
  decorations_ = nullptr;
  seat_.reset();
  if (shm_) wl_shm_destroy(shm_);
  if (compositor_) wl_compositor_destroy(compositor_);
  if (registry_) wl_registry_destroy(registry_);
  if (drawing_queue_) wl_event_queue_destroy(drawing_queue_);
  drawing_queue_ = nullptr;
  shm_ = nullptr;
  compositor_ = nullptr;
  registry_ = nullptr;
  if (display_) {
    wl_display_flush(display_);
    wl_display_disconnect(display_);
  }
  display_ = nullptr;
  if (current == this) current = nullptr;
}

void Connection::OnGlobal(void* data, wl_registry* registry, std::uint32_t name,
                          const char* interface, std::uint32_t version) {
  auto& self = *static_cast<Connection*>(data);
  const std::string_view offered(interface);
  if (offered == wl_compositor_interface.name && !self.compositor_) {
    self.compositor_version_ = std::min(version, 4u);
    self.compositor_ = static_cast<wl_compositor*>(wl_registry_bind(
        registry, name, &wl_compositor_interface, self.compositor_version_));
  } else if (offered == wl_shm_interface.name && !self.shm_) {
    self.shm_ = static_cast<wl_shm*>(
        wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (offered == wl_seat_interface.name && !self.seat_) {
    self.seat_ = std::make_unique<Seat>(
        self, static_cast<wl_seat*>(wl_registry_bind(
                  registry, name, &wl_seat_interface, std::min(version, 5u))));
  }
}

void Connection::OnGlobalRemove(void*, wl_registry*, std::uint32_t) {
  // A seat or an output that goes sends its own leave events first.
}

void Connection::Add(wl_surface* surface, EventTarget& target) {
  targets_[surface] = &target;
}

void Connection::Remove(wl_surface* surface) {
  targets_.erase(surface);
  std::erase_if(queue_,
                [surface](const Queued& q) { return q.surface == surface; });
  if (seat_) seat_->Forget(surface);
}

EventTarget* Connection::TargetOf(wl_surface* surface) const {
  const auto found = targets_.find(surface);
  return found == targets_.end() ? nullptr : found->second;
}

void Connection::Post(wl_surface* surface, const WindowEvent& event) {
  if (targets_.contains(surface)) queue_.push_back({surface, event});
}

void Connection::DispatchNext() {
  while (queue_.empty()) {
    PresentAll();
    Wait(-1, true);
  }
  const Queued next = queue_.front();
  queue_.pop_front();
  if (!TakesInput(next.surface) && IsInput(next.event)) return;
  if (EventTarget* target = TargetOf(next.surface)) target->OnEvent(next.event);
}

void Connection::ReadWithoutWaiting() {
  Wait(0, false);
  PresentAll();
}

void Connection::WaitForCompositor() { Wait(-1, false); }

void Connection::PresentAll() {
  // A window's Present adds or removes no window.
  for (const auto& [surface, target] : targets_) target->ShowDrawn();
}

void Connection::Wait(int timeout, bool everything) {
  // What is already read goes first: prepare_read refuses while any is.
  for (;;) {
    if (wl_display_dispatch_queue_pending(display_, drawing_queue_) < 0) {
      Fail();
    }
    const int prepared =
        everything ? wl_display_prepare_read(display_)
                   : wl_display_prepare_read_queue(display_, drawing_queue_);
    if (prepared == 0) break;
    if (everything && wl_display_dispatch_pending(display_) < 0) Fail();
  }
  // What that dispatched may have given a window an event: no waiting then.
  if (everything && !queue_.empty()) timeout = 0;
  std::vector<pollfd> fds{{wl_display_get_fd(display_), POLLIN, 0}};
  if (wl_display_flush(display_) < 0) {
    if (errno != EAGAIN) {
      wl_display_cancel_read(display_);
      Fail();
    }
    // The socket is full: the rest goes once it drains.
    fds[0].events |= POLLOUT;
  }
  atspi::LoopSource* source = everything ? source_ : nullptr;
  if (source) {
    const int most = source->Prepare(fds);
    if (most >= 0 && (timeout < 0 || most < timeout)) timeout = most;
  }
  // An interrupted wait is one more turn; a lost compositor reads as
  // readable, and the read then fails.
  if (poll(fds.data(), fds.size(), timeout) > 0 &&
      (fds[0].revents & (POLLIN | POLLERR | POLLHUP))) {
    if (wl_display_read_events(display_) < 0) Fail();
  } else {
    wl_display_cancel_read(display_);
  }
  if (wl_display_dispatch_queue_pending(display_, drawing_queue_) < 0 ||
      (everything && wl_display_dispatch_pending(display_) < 0)) {
    Fail();
  }
  // Last: it may run the program's handlers, which draw.
  if (source) source->Process();
}

void Connection::Fail() const {
  char what[640];
  if (wl_display_get_error(display_) == EPROTO) {
    const wl_interface* interface = nullptr;
    std::uint32_t id = 0;
    const std::uint32_t code =
        wl_display_get_protocol_error(display_, &interface, &id);
    if (last_log[0]) {
      std::snprintf(what, sizeof what, "Wayland protocol error: %s", last_log);
    } else {
      std::snprintf(what, sizeof what, "Wayland protocol error %u on %s@%u",
                    code, interface ? interface->name : "?", id);
    }
  } else {
    std::snprintf(what, sizeof what,
                  "lost the connection to the Wayland compositor on \"%s\"",
                  SocketName().c_str());
  }
  FailWith(what);
}

Connection::ModalScope::ModalScope(Connection& connection, wl_surface* surface)
    : connection_(connection), outer_(connection.modal_) {
  connection_.modal_ = surface;
}

Connection::ModalScope::~ModalScope() { connection_.modal_ = outer_; }

}  // namespace platform::wayland
