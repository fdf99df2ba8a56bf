#pragma once

#include <poll.h>
#include <systemd/sd-bus.h>

#include <string>
#include <vector>

#include "atspi/bus_loop.h"

namespace platform::atspi {

// The desktop's accessibility switch on the session bus, where the desktop
// publishes no bus address of its own: org.a11y.Bus's org.a11y.Status says
// whether accessibility is on (IsEnabled, as a desktop's settings turn it,
// or ScreenReaderEnabled, as a screen reader does), and once it is, the
// bus is asked for: while it is off, the launcher starts no bus for us.
// Followed as it changes, without waiting on the session bus. A launcher
// that knows no status is taken as on.
class SessionStatus {
 public:
  class Client {
   public:
    // Accessibility is on, and the accessibility bus is there.
    virtual void SessionAddress(const std::string& address) = 0;
    // Accessibility has been turned off.
    virtual void AccessibilityOff() = 0;

   protected:
    ~Client() = default;
  };

  // Opens the session bus and asks; nothing comes of it where it cannot.
  explicit SessionStatus(Client& client);

  void Prepare(std::vector<pollfd>& fds, int& timeout);
  void Process();

 private:
  // Reads IsEnabled and ScreenReaderEnabled from a{sv}.
  void Read(sd_bus_message* properties);
  void Follow();
  static int OnStatus(sd_bus_message* reply, void* self, sd_bus_error*);
  static int OnChanged(sd_bus_message* signal, void* self, sd_bus_error*);
  static int OnAddress(sd_bus_message* reply, void* self, sd_bus_error*);

  Client& client_;
  BusPtr bus_;
  bool is_enabled_ = false;
  bool screen_reader_ = false;
  bool on_ = false;
};

}  // namespace platform::atspi
