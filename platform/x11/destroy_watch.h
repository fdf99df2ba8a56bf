#pragma once

#include <X11/Xlib.h>

namespace platform::x11 {

// Has Xlib tell the display's connection (Connection::NoteDestroyed) of
// every DestroyNotify the server sends, as Xlib reads it off the wire:
// before any error that comes after it is handled, and so before the event
// is dispatched. Events another client made up with XSendEvent are left
// out.
class DestroyWatch {
 public:
  // Xlib's converter of DestroyNotify from the wire, as Xlibint.h types it.
  using Converter = void (*)();

  void Watch(Display* display);
  // The converter the watch took the place of, which still does the work.
  Converter replaced() const { return replaced_; }

 private:
  Converter replaced_ = nullptr;
};

}  // namespace platform::x11
