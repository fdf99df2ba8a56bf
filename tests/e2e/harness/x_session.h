#pragma once

#include <string>

#include "e2e/harness/x_connection.h"
#include "e2e/harness/x_input.h"
#include "e2e/harness/x_screen.h"
#include "e2e/harness/x_window_manager.h"

namespace e2e {

// One connection to an X server that does what a user and a window manager
// would do, and reads the screen back: the parts together, as the tests
// hold it. Every wait in it is bounded.
class XSession final : public XConnection,
                       public XWindowManager,
                       public XInput,
                       public XScreen {
 public:
  // Throws std::runtime_error when the display cannot be opened.
  explicit XSession(const std::string& display_name)
      : XConnection(display_name),
        XWindowManager(static_cast<XConnection&>(*this)),
        XInput(static_cast<XConnection&>(*this)),
        XScreen(static_cast<XConnection&>(*this)) {}
};

}  // namespace e2e
