#pragma once

#include <poll.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/widget_set.h"

namespace platform::atspi {

// What a widget set that links the bridge implements for it: the few things
// only the desktop's own protocol knows. AT-SPI itself is the same bus on
// X11 and on Wayland; what the bridge says of a form it reads through
// FormEvents.

// Something the widget set's event loop serves beside the desktop's own
// events: the file descriptors it waits on are polled together with the
// desktop's.
class LoopSource {
 public:
  // Adds the descriptors to wait on; returns how long the wait may last at
  // most, in milliseconds, or -1 for as long as it takes.
  virtual int Prepare(std::vector<pollfd>& fds) = 0;
  // Runs after each wait, whatever ended it. It may ask the desktop things
  // and run the program's handlers.
  virtual void Process() = 0;

 protected:
  ~LoopSource() = default;
};

// The bridge's connection to the accessibility bus, as the widget set
// serves it.
class BusSource : public LoopSource {
 public:
  // The address the desktop publishes for the bus may have changed.
  virtual void PublishedAddressChanged() = 0;

 protected:
  ~BusSource() = default;
};

// The widget set as the bridge sees it.
class Host {
 public:
  // Where the desktop itself publishes the accessibility bus's address (on
  // X11, the root window's AT_SPI_BUS); empty where it publishes none, and
  // the bridge asks the session bus.
  virtual std::string PublishedBusAddress() = 0;
  // Serves `bus` from now on, and tells it of each change of the published
  // address; null for no more. Set before the address is first read, so
  // that no change comes in between.
  virtual void Serve(BusSource* bus) = 0;

 protected:
  ~Host() = default;
};

// A key pressed or released in one of the widget set's windows, as screen
// readers hear of it (AccessibleTopLevel::ForwardKey), in X11's terms,
// which xkbcommon's are too.
struct KeyEvent {
  bool pressed;  // false for a release
  // What the key gives with the modifiers held: 'A' with Shift.
  std::uint32_t keysym;
  // The key itself: an evdev code plus 8.
  std::uint16_t keycode;
  // The modifiers and buttons held as it came: X's state mask (Shift 1,
  // Lock 2, Control 4, Mod1 8, ...).
  std::uint16_t modifiers;
  std::uint32_t time;  // the desktop's, in milliseconds
};

// One of the widget set's top-level windows as the bridge sees it; the
// widget set also tells the window's AccessibleTopLevel when it gains and
// loses the desktop's keyboard focus, when it is minimised or restored,
// and of each key that reaches it.
class HostWindow {
 public:
  // Where its client area is on the screen now, as far as the desktop says:
  // one that tells no client where its windows are (Wayland) leaves the
  // position at 0, 0.
  virtual Bounds ScreenBounds() const = 0;
  // Whether input meant for it is handled now: false while another window
  // of ours is modal.
  virtual bool TakesInput() const = 0;
  // Raises it, restored if minimised, and asks for the desktop's keyboard
  // focus for it, as a screen reader's user does who moves to one of its
  // controls; the desktop may refuse.
  virtual void Present() = 0;

 protected:
  ~HostWindow() = default;
};

}  // namespace platform::atspi
