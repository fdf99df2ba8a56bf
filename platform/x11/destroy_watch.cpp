#include "destroy_watch.h"

// Xlib's hooks into its conversion of events from the wire.
#include <X11/Xlibint.h>

namespace platform::x11 {
namespace {

void (*g_seen)(Window) = nullptr;
Bool (*g_convert)(Display*, XEvent*, xEvent*) = nullptr;

Bool Convert(Display* display, XEvent* event, xEvent* wire) {
  const Bool converted = g_convert(display, event, wire);
  if (converted && !event->xany.send_event) {
    g_seen(event->xdestroywindow.window);
  }
  return converted;
}

}  // namespace

void WatchDestroyNotify(Display* display, void (*seen)(Window window)) {
  g_seen = seen;
  g_convert = XESetWireToEvent(display, DestroyNotify, Convert);
}

}  // namespace platform::x11
