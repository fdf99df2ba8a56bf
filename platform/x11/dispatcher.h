#pragma once

#include <X11/Xlib.h>

#include <unordered_map>

#include "platform/x11/connection.h"

namespace platform::x11 {

// Anything of ours that owns a window and handles its events.
class EventTarget {
 public:
  virtual void Handle(const XEvent& event) = 0;

 protected:
  ~EventTarget() = default;
};

// Hands each event to the object that owns its window.
class Dispatcher {
 public:
  explicit Dispatcher(const Connection& connection) : connection_(connection) {}

  // `top_level` is the window's top-level (itself for a top-level).
  void Add(Window window, Window top_level, EventTarget& target);
  void Remove(Window window);

  // Answers a window manager's pings itself, for every window, modal or
  // not. Events for windows already gone are dropped. While a modal window
  // is up, so is input meant for any other top-level.
  void Dispatch(XEvent& event);

  // Makes `top_level` modal for as long as this lives.
  class ModalScope {
   public:
    ModalScope(Dispatcher& dispatcher, Window top_level);
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

   private:
    Dispatcher& dispatcher_;
    Window outer_;
  };

 private:
  struct Entry {
    Window top_level;
    EventTarget* target;
  };
  const Connection& connection_;
  std::unordered_map<Window, Entry> entries_;
  Window modal_ = None;
};

}  // namespace platform::x11
