#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/harness/child_process.h"
#include "e2e/harness/image.h"

namespace e2e {

struct Point {
  int x, y;
};

// Where the middle of a window's close box is on the screen, for a client
// area there: the title bar that libdecor's cairo plugin draws on weston
// lies 24 pixels above it, its buttons 32 wide from the right, close
// first.
Point CloseBoxOf(const Rect& client);

struct WestonOptions {
  // The X server whose client it is, its output a window there (weston's
  // X11 backend); empty for its headless backend, which shows nothing.
  std::string x_display;
  int width = 1024, height = 768;
  // Its socket's name in its runtime folder.
  std::string socket = "weston";
};

// A top-level window as weston shows it: where its surface is on weston's
// output, and its app_id.
struct WestonWindow {
  Rect surface;
  std::string app_id;
};

// A weston of our own, with the pixman renderer, its socket in a runtime
// folder of its own, the desktop shell up once constructed: no panel, no
// animations, no locking, no idle time-out. Stopped when the object ends,
// and its folder removed.
class Weston {
 public:
  // Throws std::runtime_error, with what weston said, when it does not come
  // up in time.
  explicit Weston(const WestonOptions& options);
  ~Weston();
  Weston(const Weston&) = delete;
  Weston& operator=(const Weston&) = delete;

  const std::string& RuntimeDir() const { return runtime_dir_; }
  const std::string& SocketName() const { return socket_; }
  // XDG_RUNTIME_DIR, and WAYLAND_DISPLAY naming `socket` (weston's own
  // unless another is given), for a client's environment.
  std::vector<std::string> ClientSettings(std::string socket = "") const;
  pid_t Pid() const { return process_->Pid(); }
  bool Running() { return process_->Running(); }
  // Kills it at once (SIGKILL), as a crash would, and waits for it.
  void Kill();
  std::string Log() const { return process_->Stderr(); }
  // The X window its X11 backend shows its output in, as its log names it
  // (the window carries no WM_NAME); 0 for the headless backend.
  unsigned long OutputWindow() const;

  // The top-level titled so, as weston's scene graph has it now; nothing
  // when it has none (not yet shown, minimised, or gone).
  std::optional<WestonWindow> TopLevel(std::string_view title);
  // A point of its output that no client's surface covers now (the
  // background's); nothing when there is none.
  std::optional<Point> FreeSpot();
  // The scene graph as weston-debug prints it. Throws std::runtime_error
  // when it cannot be read.
  std::string SceneGraph();

 private:
  WestonOptions options_;
  std::string runtime_dir_;
  std::string socket_;
  std::unique_ptr<ChildProcess> process_;
};

// The top-level of that title in a scene graph's text (a weston-debug
// scene-graph printout); nothing when it has none.
std::optional<WestonWindow> TopLevelIn(std::string_view scene_graph,
                                       std::string_view title);

}  // namespace e2e
