#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "driver/child_process.h"
#include "driver/image.h"
#include "driver/x_relay.h"
#include "driver/x_server.h"
#include "driver/x_session.h"

namespace e2e {

// Bounds against hangs, generous enough for a slow, busy machine.
inline constexpr std::chrono::seconds kWindowTimeout{120};
inline constexpr std::chrono::seconds kDrawTimeout{180};
inline constexpr std::chrono::seconds kExitTimeout{120};

// The Draw button (Button1), in client coordinates.
inline constexpr Rect kDrawButton{528, 8, 107, 41};

// `command` with DISPLAY set to the server's display.
Command OnDisplay(Command command, const std::string& display_name);

struct SphereOptions {
  XServerOptions server;
  // The program reaches the server through a relay of these options.
  std::optional<RelayOptions> relay = std::nullopt;
  // Puts XSession::Backdrop() under the program's windows.
  bool backdrop = false;
};

// The sphere program on a private X server, its window "Form1" found and
// activated as a window manager would.
class SphereProgram {
 public:
  // Throws std::runtime_error, with what the program wrote on stderr, when
  // the window does not show in time.
  explicit SphereProgram(const Command& command,
                         const SphereOptions& options = {});

  XServer server;
  XSession x;
  Window backdrop;                // None without one
  std::unique_ptr<XRelay> relay;  // null without one
  ChildProcess process;
  Window form;

  Rect Client() { return x.ClientRect(form); }
  // The drawing area on the root, clipped to the client area.
  Rect DrawingArea();
  // The screen there, as the form shows it; once the program has ended, as
  // the backdrop keeps what it showed. Throws std::runtime_error, naming
  // the window and its geometry, when a window of another's lies above the
  // form there or the backdrop is not whole at the bottom: the screen would
  // show what that window did to it, not the program's picture.
  Image ReadScreen(const Rect& root_rect);
  Image ReadDrawingArea() { return ReadScreen(DrawingArea()); }
  void ClickDraw();
  // XSession::CatchUp on the form; its failure says too whether the
  // program still runs, and what it wrote on stderr.
  void CatchUp();

  // Waits until the drawing area shows `expected` (within `tolerance` per
  // channel) and goes on showing it once the program has caught up with
  // its events; empty then, else how the last look differed (as Compare
  // says) or what stood in the way.
  std::string WaitForDrawingArea(const Image& expected, int tolerance = 0);
};

}  // namespace e2e
