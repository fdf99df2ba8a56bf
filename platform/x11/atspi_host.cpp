/*
 * Translates key events for the screen-reader bridge and ties its bus to the X connection's event
 * loop. Serve makes the bus a loop source and watches the root window, whose property changes
 * OnEvent passes on to it.
 */
#include "atspi_host.h"

#include <X11/Xutil.h>

namespace platform::x11 {
atspi::KeyEvent KeyEventOf(const XKeyEvent& event) {
  // The keysym with the modifiers held, as typing reads it: 'A' with Shift.
  XKeyEvent key = event;
  // The copy is needed because XLookupString takes a non-const event.
  KeySym keysym = NoSymbol;
  char typed[8];
  XLookupString(&key, typed, sizeof typed, &keysym, nullptr);
  return {event.type == KeyPress, static_cast<std::uint32_t>(keysym),
          static_cast<std::uint16_t>(event.keycode),
          static_cast<std::uint16_t>(event.state),
          static_cast<std::uint32_t>(event.time)};
}

std::string AtspiHost::PublishedBusAddress() {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(connection_.display(), connection_.root(),
                     connection_.atoms().at_spi_bus, 0, 4096, False,
                     AnyPropertyType, &type, &format, &count, &after, &data);
  std::string address;
  // Without the property, format stays 0 and the address comes back empty.
  if (data && format == 8) {
    address.assign(reinterpret_cast<const char*>(data), count);
  }
  if (data) XFree(data);
  return address;
}

void AtspiHost::Serve(atspi::BusSource* bus) {
  bus_ = bus;
  connection_.SetLoopSource(bus);
  // Null ends the service: the loop source is cleared and the root window is no longer a target.
  if (!bus) {
    connection_.Remove(connection_.root());
    return;
  }
  connection_.Add(connection_.root(), connection_.root(), *this);
  connection_.SelectRootEvents(PropertyChangeMask);
}

void AtspiHost::OnEvent(const XEvent& event) {
  // A deleted property is ignored; only a new value counts.
  if (bus_ && event.type == PropertyNotify &&
      event.xproperty.atom == connection_.atoms().at_spi_bus &&
      event.xproperty.state == PropertyNewValue) {
    bus_->PublishedAddressChanged();
  }
}

}  // namespace platform::x11
