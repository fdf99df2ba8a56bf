/*
 * Measures the time from launching a program to its first mapped top-level window, and its
 * resident memory once that window has caught up. TimeStart sets up a MapWatch on a separate
 * connection before the launch, takes the window and time it reports, then reads the memory,
 * closes the window and requires exit code 0.
 */
#include "startup.h"

#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <stdexcept>

#include "e2e/harness/process_stats.h"
#include "e2e/harness/sphere_program.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

// Watches the root for the maps of top-level windows.
class MapWatch {
 public:
  explicit MapWatch(const std::string& display_name)
      : display_(XOpenDisplay(display_name.c_str())) {
    if (!display_) throw std::runtime_error("cannot open " + display_name);
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    // The server must have the event selection before the program starts, or an early map could be
    // missed.
    XSync(display_, False);
  }
  ~MapWatch() { XCloseDisplay(display_); }
  MapWatch(const MapWatch&) = delete;
  MapWatch& operator=(const MapWatch&) = delete;

  // The next top-level mapped, and when its MapNotify came in.
  std::pair<Window, Clock::time_point> NextMap() {
    const auto deadline = Clock::now() + e2e::kWindowTimeout;
    for (;;) {
      // Xlib may already have read events into its own queue, where poll on the socket cannot see
      // them, so the queue is emptied before each wait.
      while (XPending(display_)) {
        XEvent e;
        XNextEvent(display_, &e);
        if (e.type == MapNotify) return {e.xmap.window, Clock::now()};
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - Clock::now());
      // The deadline is fixed, so unrelated events do not prolong the wait.
      if (left.count() <= 0) break;
      pollfd connection{ConnectionNumber(display_), POLLIN, 0};
      poll(&connection, 1, static_cast<int>(left.count()));
    }
    throw std::runtime_error("no window was mapped");
  }

 private:
  Display* display_;
};

}  // namespace

StartFigures TimeStart(const std::string& display_name, e2e::XSession& x,
                       const e2e::Command& command) {
  MapWatch watch(display_name);
  const auto start = Clock::now();
  e2e::ChildProcess process(e2e::OnDisplay(command, display_name));
  const auto [window, mapped] = watch.NextMap();
  x.CatchUp(window);
  // Read while the process still runs; the map time is already taken, so this adds nothing to it.
  const long resident = e2e::ResidentKilobytes(process.Pid());
  x.RequestClose(window);
  if (process.WaitForExit(e2e::kExitTimeout) != 0) {
    throw std::runtime_error(
        command.argv.front() +
        " did not end cleanly when closed, stderr: " + process.Stderr());
  }
  return {std::chrono::duration<double, std::milli>(mapped - start).count(),
          resident};
}

}  // namespace bench
