#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "e2e/harness/child_process.h"
#include "e2e/harness/image.h"
#include "e2e/harness/wayland_relay.h"
#include "e2e/harness/weston.h"
#include "e2e/harness/x_relay.h"
#include "e2e/harness/x_server.h"
#include "e2e/harness/x_session.h"

namespace e2e {

// Bounds against hangs, generous enough for a slow, busy machine.
inline constexpr std::chrono::seconds kWindowTimeout{120};
inline constexpr std::chrono::seconds kDrawTimeout{180};
inline constexpr std::chrono::seconds kExitTimeout{120};

// The size of every test's X screen (XServer's).
inline constexpr int kScreenWidth = 1280, kScreenHeight = 1024;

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
  // Runs once the server is up, before the program starts: what a test
  // puts on the desktop first.
  std::function<void(const XServer&)> before_start = nullptr;
  // The program a Wayland client of weston, which shows its output in a
  // window on the server (the X11 backend) and takes its input from there;
  // the program reaches weston through a relay that asks of it what a
  // compositor would (WaylandRelay).
  bool wayland = false;
};

// The sphere program on a private X server, its window "Form1" found and
// activated as a window manager would; or, a Wayland client, on a weston
// on that server, its top-level "Form1" found and weston's window
// activated.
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
  // For a Wayland client; null for an X one.
  std::unique_ptr<Weston> weston;
  std::unique_ptr<WaylandRelay> wayland_relay;
  ChildProcess process;
  // The form's window; for a Wayland client, weston's, where the form
  // shows.
  Window form;

  // The client area on the root.
  Rect Client();
  // Clicks there; under weston, the pointer comes into weston's window
  // anew, since weston's X11 backend takes the pointer's moves inside its
  // window as relative and its place only as it comes in.
  void Click(int root_x, int root_y);
  // What a window manager's close box asks: WM_DELETE_WINDOW, or under
  // weston a compositor's xdg_toplevel.close.
  void RequestClose();
  // The keyboard goes to another window and comes back to the form, as
  // when the user works in another window a while: on X, a window of the
  // test's takes the focus and gives it back; under weston, another
  // client's top-level shows (weston gives it the keyboard) and goes
  // (weston gives it back). Returns once the program has caught up; throws
  // std::runtime_error, saying which, when the keyboard does not go or
  // come back.
  void FocusElsewhereAndBack();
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
  // XSession::CatchUp on the form, or under weston WaylandRelay::CatchUp
  // (which catches up with what weston has passed on so far: input still
  // inside weston may come after); its failure says too whether the
  // program still runs, and what it wrote on stderr.
  void CatchUp();

  // Waits until the drawing area shows `expected` (within `tolerance` per
  // channel) and goes on showing it once the program has caught up with
  // its events; empty then, else how the last look differed (as Compare
  // says) or what stood in the way.
  std::string WaitForDrawingArea(const Image& expected, int tolerance = 0);
};

}  // namespace e2e
