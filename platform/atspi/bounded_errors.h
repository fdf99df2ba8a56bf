#pragma once

#include <systemd/sd-bus.h>

namespace platform::atspi {

// Answers the calls whose errors would otherwise echo what the caller sent
// whole (sd-bus's own "Unknown object '...'" and "Unknown interface ..."):
// an object path or a property's interface or name longer than any of
// ours, a name longer than D-Bus allows, gets an error that quotes its
// start alone. Installed on each new connection, before the objects.
void BoundErrors(sd_bus* bus);

}  // namespace platform::atspi
