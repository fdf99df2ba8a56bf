#include "platform/x11/top_level.h"

#include <algorithm>

namespace platform::x11 {

Bounds SaneBounds(const Bounds& bounds) {
  return {bounds.left, bounds.top, std::max(1, bounds.width),
          std::max(1, bounds.height)};
}

Window CreateTopLevel(const Connection& connection, const Bounds& bounds,
                      unsigned long background, long event_mask) {
  const Bounds sane = SaneBounds(bounds);
  XSetWindowAttributes attributes{};
  attributes.background_pixel = background;
  attributes.bit_gravity = NorthWestGravity;
  attributes.backing_store = NotUseful;
  attributes.event_mask = event_mask;
  return XCreateWindow(
      connection.display(), connection.root(), sane.left, sane.top,
      static_cast<unsigned>(sane.width), static_cast<unsigned>(sane.height), 0,
      CopyFromParent, InputOutput, CopyFromParent,
      CWBackPixel | CWBitGravity | CWBackingStore | CWEventMask, &attributes);
}

namespace {

bool IsProtocol(const Connection& connection, const XEvent& event,
                Atom protocol) {
  return event.type == ClientMessage &&
         event.xclient.message_type == connection.atoms().wm_protocols &&
         static_cast<Atom>(event.xclient.data.l[0]) == protocol;
}

}  // namespace

bool AnswerPing(const Connection& connection, const XEvent& event) {
  if (!IsProtocol(connection, event, connection.atoms().net_wm_ping)) {
    return false;
  }
  // The answer is the same message, sent back to the root window.
  XEvent reply = event;
  reply.xclient.window = connection.root();
  XSendEvent(connection.display(), connection.root(), False,
             SubstructureNotifyMask | SubstructureRedirectMask, &reply);
  return true;
}

bool IsCloseRequest(const Connection& connection, const XEvent& event) {
  return IsProtocol(connection, event, connection.atoms().wm_delete_window);
}

}  // namespace platform::x11
