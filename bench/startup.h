#pragma once

#include <string>

#include "e2e/harness/child_process.h"
#include "e2e/harness/x_session.h"

namespace bench {

struct StartFigures {
  double to_mapped_ms;  // from the start of the process to its window mapped
  long resident_kb;     // once it has handled its first events
};

// Starts `command` on the display of `x`, a server without a window
// manager, and times it until it maps its first top-level window; then,
// once it has handled what came before, reads its resident memory and
// closes it as a window manager would. Throws std::runtime_error when the
// window never comes or the program does not end.
StartFigures TimeStart(const std::string& display_name, e2e::XSession& x,
                       const e2e::Command& command);

}  // namespace bench
