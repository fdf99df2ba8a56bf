#pragma once

#include <systemd/sd-bus.h>

namespace platform::atspi {

class Bridge;

// Puts the tree's objects on a new connection: Accessible for all,
// Application for the root, Component for windows and controls, Action for
// push buttons, Text for labels.
void PublishInterfaces(sd_bus* bus, Bridge& tree);

}  // namespace platform::atspi
