#pragma once

#include <systemd/sd-bus.h>

namespace platform::x11 {

class AtspiTree;

// Puts the tree's objects on a new connection: Accessible for all,
// Application for the root, Component for windows and controls, Action for
// push buttons.
void PublishInterfaces(sd_bus* bus, AtspiTree& tree);

}  // namespace platform::x11
