#pragma once

#include <X11/Xlib.h>

#include <string>

#include "atspi/host.h"
#include "connection.h"

namespace platform::x11 {

// What the screen-reader bridge asks of X11: the bus's address as the root
// window's AT_SPI_BUS gives it, watched for changes, and the bus served by
// the connection's event loop. Each top-level says where it is itself
// (TopLevel).
class AtspiHost final : public atspi::Host, private EventTarget {
 public:
  explicit AtspiHost(Connection& connection) : connection_(connection) {}

  std::string PublishedBusAddress() override;
  void Serve(atspi::BusSource* bus) override;

 private:
  void OnEvent(const XEvent& event) override;

  Connection& connection_;
  atspi::BusSource* bus_ = nullptr;
};

// A key as screen readers are told of it.
atspi::KeyEvent KeyEventOf(const XKeyEvent& event);

}  // namespace platform::x11
