#include "atspi_host.h"

namespace platform::x11 {

std::string AtspiHost::PublishedBusAddress() {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(connection_.display(), connection_.root(),
                     connection_.atoms().at_spi_bus, 0, 4096, False,
                     AnyPropertyType, &type, &format, &count, &after, &data);
  std::string address;
  if (data && format == 8) {
    address.assign(reinterpret_cast<const char*>(data), count);
  }
  if (data) XFree(data);
  return address;
}

void AtspiHost::Serve(atspi::BusSource* bus) {
  bus_ = bus;
  connection_.SetLoopSource(bus);
  if (!bus) {
    connection_.Remove(connection_.root());
    return;
  }
  connection_.Add(connection_.root(), connection_.root(), *this);
  connection_.SelectRootEvents(PropertyChangeMask);
}

void AtspiHost::OnEvent(const XEvent& event) {
  if (bus_ && event.type == PropertyNotify &&
      event.xproperty.atom == connection_.atoms().at_spi_bus &&
      event.xproperty.state == PropertyNewValue) {
    bus_->PublishedAddressChanged();
  }
}

}  // namespace platform::x11
