#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "atspi/host.h"
#include "platform/exception.h"

struct libdecor;

namespace platform::wayland {

class Seat;

// No compositor answered: the one failure that lets the program try X11.
class NoCompositor : public Exception {
 public:
  using Exception::Exception;
};

// What the compositor said to one of our windows, as the event loop hands
// it on.
struct WindowEvent {
  enum class Kind {
    kPointerMotion,  // the pointer is over the window, at x, y
    kPointerLeave,
    kButton,  // `code` (a Linux input code) went down or up
    kKey,     // `key` went down or up; `code` its keysym without modifiers
    kKeyboardEnter,
    kKeyboardLeave,
    kClose,  // its close box, or the compositor's close request
    kPaint,  // it is new, or took a new size: what it shows is to be drawn
  };
  Kind kind;
  double x = 0, y = 0;
  std::uint32_t code = 0;
  bool pressed = false;
  // The key as screen readers hear of it.
  atspi::KeyEvent key = {};
};

// Anything of ours that owns a window and takes its events.
class EventTarget {
 public:
  virtual void OnEvent(const WindowEvent& event) = 0;
  // Runs before the loop waits, and while a long handler draws: what the
  // window has drawn goes to the compositor when it is ready for it.
  virtual void ShowDrawn() = 0;

 protected:
  ~EventTarget() = default;
};

// The connection to the Wayland compositor, the globals every window uses,
// and the event loop. What the compositor tells a window is queued, and
// the program's handlers run one event at a time, outside libwayland's
// dispatch (so that what they throw comes out of DispatchNext). While a
// handler draws for long, only what drawing needs is handled, the events
// on drawing_queue() (frames shown, buffers released): input, the
// decorations' configure and the compositor's pings wait, as an X server's
// events wait for a busy client, and a ping's answer tells that the
// program has caught up.
// A fault of the compositor's (the connection lost, a protocol error) ends
// the program through EndOnDesktopFailure, with one line that starts with
// `program`.
class Connection {
 public:
  // Connects to $WAYLAND_DISPLAY (or the default socket). Throws
  // NoCompositor when none answers there, platform::Exception when the one
  // that does lacks what we need.
  explicit Connection(std::string_view program);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  const std::string& program() const { return program_; }
  wl_display* display() const { return display_; }
  wl_compositor* compositor() const { return compositor_; }
  wl_shm* shm() const { return shm_; }
  libdecor* decorations() const { return decorations_; }
  // Where the objects that drawing waits on go: frame callbacks, buffers.
  wl_event_queue* drawing_queue() const { return drawing_queue_; }
  // Whether wl_surface.damage_buffer is there (wl_compositor 4).
  bool damages_buffers() const { return compositor_version_ >= 4; }

  // The surface's events go to `target` from now on.
  void Add(wl_surface* surface, EventTarget& target);
  // And no more, nor any still queued.
  void Remove(wl_surface* surface);
  // The target of one of our surfaces; null for any other (the
  // decorations', say).
  EventTarget* TargetOf(wl_surface* surface) const;
  void Post(wl_surface* surface, const WindowEvent& event);

  // Hands the next queued event to its window, first waiting for one;
  // every window presents what it has drawn before the loop waits.
  void DispatchNext();
  // Handles what the compositor has sent for drawing, without waiting, and
  // lets every window present: for a handler that draws for long.
  void ReadWithoutWaiting();
  // Waits for the compositor's next events for drawing and handles them:
  // for a window that must have a buffer back before it draws on.
  void WaitForCompositor();

  // Served beside the compositor while it is set, while the loop waits for
  // the next event (not while a handler draws); null for none.
  void SetLoopSource(atspi::LoopSource* source) { source_ = source; }

  // Whether input meant for that surface's window is handled now: false
  // while another window is modal.
  bool TakesInput(wl_surface* surface) const {
    return modal_ == nullptr || modal_ == surface;
  }

  // Ends the program: the connection failed.
  [[noreturn]] void Fail() const;

  // Makes the window of `surface` modal for as long as this lives: input
  // meant for the others is dropped.
  class ModalScope {
   public:
    ModalScope(Connection& connection, wl_surface* surface);
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

   private:
    Connection& connection_;
    wl_surface* outer_;
  };

 private:
  struct Queued {
    wl_surface* surface;
    WindowEvent event;
  };
  static void OnGlobal(void* data, wl_registry* registry, std::uint32_t name,
                       const char* interface, std::uint32_t version);
  static void OnGlobalRemove(void* data, wl_registry* registry,
                             std::uint32_t name);
  // Flushes, waits up to `timeout` ms for the compositor, reads what came
  // and dispatches the drawing queue's, and with `everything` the rest.
  void Wait(int timeout, bool everything);
  void PresentAll();
  // Frees everything, the connection last.
  void Release();

  std::string program_;
  wl_display* display_;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  std::uint32_t compositor_version_ = 0;
  wl_shm* shm_ = nullptr;
  std::unique_ptr<Seat> seat_;
  libdecor* decorations_ = nullptr;
  wl_event_queue* drawing_queue_ = nullptr;
  std::unordered_map<wl_surface*, EventTarget*> targets_;
  std::deque<Queued> queue_;
  wl_surface* modal_ = nullptr;
  atspi::LoopSource* source_ = nullptr;
};

}  // namespace platform::wayland
