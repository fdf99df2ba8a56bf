#pragma once

#include <poll.h>
#include <systemd/sd-bus.h>

#include <memory>
#include <vector>

namespace platform::atspi {

struct BusCloser {
  // Closes without flushing: a bus that hangs must not hold us up.
  void operator()(sd_bus* bus) const { sd_bus_close_unref(bus); }
};
using BusPtr = std::unique_ptr<sd_bus, BusCloser>;

// A connection served by the widget set's loop: what it waits on, added to
// the wait, with `timeout` (milliseconds, -1 for none) brought down to when
// it wants to run; and what it has, handled, a bounded number of messages
// a turn, so that a bus that floods us cannot starve the desktop's events.
// False when it has failed.
void AddToWait(sd_bus* bus, std::vector<pollfd>& fds, int& timeout);
bool HandleSome(sd_bus* bus);

}  // namespace platform::atspi
