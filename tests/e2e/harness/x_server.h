#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <optional>
#include <string>

#include "e2e/harness/child_process.h"

namespace e2e {

struct XServerOptions {
  int depth = 24;
  // The default visual's class as Xvfb's -cc takes it (DirectColor is 5);
  // unset, Xvfb's own for the depth.
  std::optional<int> visual_class = std::nullopt;
  std::string executable = "Xvfb";
  // Runs openbox on it, as a desktop would.
  bool window_manager = false;
};

// A private Xvfb on a display number it picks itself, 1280 x 1024, ready for
// connections once constructed (and its window manager running, when it
// has one); stopped when the object ends.
class XServer {
 public:
  // Throws std::runtime_error when the server does not come up in time.
  explicit XServer(const XServerOptions& options = {});
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // ":N", for DISPLAY.
  const std::string& DisplayName() const { return display_name_; }
  pid_t Pid() const { return process_->Pid(); }
  // Kills the server at once (SIGKILL), as a crash would, and waits for it.
  void Kill();

 private:
  void StartWindowManager();
  void CloseProbeConnection();

  std::unique_ptr<ChildProcess> process_;
  std::string display_name_;
  std::unique_ptr<ChildProcess> window_manager_;
  // The connection that saw the window manager come up, open until the
  // server stops.
  Display* probe_connection_ = nullptr;
};

}  // namespace e2e
