#include "destroy_watch.h"

#include "connection.h"
// Xlib's hooks into its conversion of events from the wire; last, as its
// min and max macros would undo the C++ headers.
#include <X11/Xlibint.h>

namespace platform::x11 {
namespace {

using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);

Bool Convert(Display* display, XEvent* event, xEvent* wire) {
  Connection* connection = Connection::Of(display);
  const auto convert =
      reinterpret_cast<WireToEvent>(connection->destroy_watch().replaced());
  const Bool converted = convert(display, event, wire);
  if (converted && !event->xany.send_event) {
    connection->NoteDestroyed(event->xdestroywindow.window);
  }
  return converted;
}

}  // namespace

void DestroyWatch::Watch(Display* display) {
  replaced_ = reinterpret_cast<Converter>(
      XESetWireToEvent(display, DestroyNotify, Convert));
}

}  // namespace platform::x11
