#pragma once

#include "platform/x11/connection.h"
#include "platform/x11/dispatcher.h"
#include "platform/x11/painter.h"
#include "platform/x11/pen_cache.h"
#include "platform/x11/window_group.h"

namespace platform::x11 {

// What the widget set owns and its windows share; it outlives them all.
struct Context {
  const Connection& connection;
  Dispatcher& dispatcher;
  PenCache& pens;
  Painter& painter;
  WindowGroup& group;
};

}  // namespace platform::x11
