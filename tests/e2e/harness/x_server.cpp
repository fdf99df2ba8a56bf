#include "e2e/harness/x_server.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include "e2e/harness/wait.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kStartTimeout = std::chrono::seconds(60);
constexpr auto kStopTimeout = std::chrono::seconds(10);
constexpr auto kWindowManagerTimeout = std::chrono::seconds(60);

// A window manager says it runs by _NET_SUPPORTING_WM_CHECK on the root.
bool HasWindowManager(Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                     AnyPropertyType, &type, &format, &count, &after, &data);
  if (data) XFree(data);
  return count == 1;
}

Window ParentOf(Display* display, Window window) {
  Window root, parent = None, *children = nullptr;
  unsigned int count = 0;
  XQueryTree(display, window, &root, &parent, &children, &count);
  if (children) XFree(children);
  return parent;
}

// Whether the manager frames a window of ours. Openbox drops a map request
// that comes while it is still starting, and that window would stay
// unmapped: the probe asks again until it is framed, proving the manager
// past its start-up.
bool ManagesWindows(Display* display) {
  const Window root = DefaultRootWindow(display);
  const Window probe = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
  const bool framed = WaitUntil(
      [&] {
        if (ParentOf(display, probe) != root) return true;
        XMapWindow(display, probe);
        XSync(display, False);
        return false;
      },
      kWindowManagerTimeout);
  // The manager may still be busy with the probe, reparenting it back and
  // resizing it, long after it is destroyed. Its ID stays this
  // connection's while the connection lives, which is why the caller keeps
  // it open: a window of another client can never be given that ID and
  // receive what was meant for the probe.
  XDestroyWindow(display, probe);
  XSync(display, False);
  return framed;
}

// Reads what Xvfb writes to -displayfd once it accepts connections: the
// display number and a newline. Empty when that does not come in time.
std::string ReadDisplayNumber(int fd, ChildProcess& server) {
  std::string text;
  const auto deadline = Clock::now() + kStartTimeout;
  while (text.find('\n') == std::string::npos && Clock::now() < deadline &&
         server.Running()) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buffer[32];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
  }
  const auto end = text.find('\n');
  return end == std::string::npos ? std::string() : text.substr(0, end);
}

}  // namespace

XServer::XServer(const XServerOptions& options) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  }
  std::vector<std::string> argv = {
      options.executable, "-displayfd", std::to_string(fds[1]), "-screen", "0",
      "1280x1024x" + std::to_string(options.depth), "-nolisten", "tcp",
      // Clients reach it through its abstract socket, which is Linux's:
      // no socket in /tmp/.X11-unix, which a server that is killed would
      // leave behind.
      "-nolisten", "unix",
      // Stay up when the program under test, the last other client, goes.
      "-noreset"};
  if (options.visual_class) {
    argv.insert(argv.end(), {"-cc", std::to_string(*options.visual_class)});
  }
  try {
    process_ = std::make_unique<ChildProcess>(
        Command{argv, EnvironmentWith({})}, fds[1]);
  } catch (...) {
    close(fds[0]);
    close(fds[1]);
    throw;
  }
  close(fds[1]);
  const std::string number = ReadDisplayNumber(fds[0], *process_);
  close(fds[0]);
  if (number.empty()) {
    process_->Kill();
    throw std::runtime_error("Xvfb did not come up: " + process_->Stderr());
  }
  display_name_ = ":" + number;
  if (options.window_manager) StartWindowManager();
}

void XServer::StartWindowManager() {
  window_manager_ = std::make_unique<ChildProcess>(Command{
      {"openbox", "--sm-disable", "--config-file", SPHERE_OPENBOX_CONFIG},
      EnvironmentWith({"DISPLAY=" + display_name_})});
  probe_connection_ = XOpenDisplay(display_name_.c_str());
  if (!probe_connection_) {
    throw std::runtime_error("cannot open " + display_name_);
  }
  const bool running = WaitUntil(
      [&] {
        return HasWindowManager(probe_connection_) ||
               !window_manager_->Running();
      },
      kWindowManagerTimeout);
  std::string failure;
  if (!running || !HasWindowManager(probe_connection_)) {
    failure = "openbox did not come up: ";
  } else if (!ManagesWindows(probe_connection_)) {
    failure = "openbox did not frame a window in " +
              std::to_string(kWindowManagerTimeout.count()) + " s: ";
  }
  if (!failure.empty()) {
    CloseProbeConnection();
    throw std::runtime_error(failure + window_manager_->Stderr());
  }
}

void XServer::CloseProbeConnection() {
  // Xlib ends the process when it finds the connection lost, so only while
  // the server runs.
  if (probe_connection_ && process_->Running()) {
    XCloseDisplay(probe_connection_);
  }
  probe_connection_ = nullptr;
}

void XServer::Kill() {
  CloseProbeConnection();
  process_->Kill();
}

XServer::~XServer() {
  CloseProbeConnection();
  if (window_manager_) window_manager_->Kill();
  process_->Signal(SIGTERM);
  if (!process_->WaitForExit(kStopTimeout)) process_->Kill();
}

}  // namespace e2e
