// CreateWidgetSet on Linux: the Wayland widget set or the X11 one, as the
// environment chooses (linux_desktop::ChooseDesktop).
#include <cstdlib>
#include <memory>
#include <string>

#include "linux_desktop/desktop_choice.h"
#include "platform/exception.h"
#include "platform/widget_set.h"
#include "posix/program_identity.h"
#include "posix/standard_streams.h"
#include "wayland/wayland_widget_set.h"
#include "x11/x11_widget_set.h"

namespace platform {
namespace {

using linux_desktop::Desktop;

std::unique_ptr<WidgetSet> Make(Desktop desktop) {
  if (desktop == Desktop::kWayland) {
    return std::make_unique<wayland::WaylandWidgetSet>();
  }
  return std::make_unique<x11::X11WidgetSet>();
}

// The line of a failure without the program's name that starts it.
std::string Reason(const std::exception& error, const std::string& program) {
  const std::string line = error.what();
  const std::string prefix = program + ": ";
  return line.starts_with(prefix) ? line.substr(prefix.size()) : line;
}

}  // namespace

std::unique_ptr<WidgetSet> CreateWidgetSet() {
  posix::OpenClosedStandardStreams();
  const std::string& program = posix::ThisProgram().res_name;
  const linux_desktop::DesktopChoice choice = linux_desktop::ChooseDesktop(
      program, std::getenv("SPHERE_BACKEND"), std::getenv("WAYLAND_DISPLAY"),
      std::getenv("WAYLAND_SOCKET"), std::getenv("DISPLAY"));
  if (choice.forced) {
    try {
      return Make(choice.order.front());
    } catch (const wayland::NoCompositor& error) {
      throw Exception(std::string(error.what()) + " (SPHERE_BACKEND=wayland)");
    }
  }
  if (choice.order.size() == 1) return Make(choice.order.front());
  std::string no_compositor;
  try {
    return Make(Desktop::kWayland);
  } catch (const wayland::NoCompositor& error) {
    no_compositor = error.what();
  }
  // Where no compositor answered, X11; where neither can be had, both say
  // why.
  try {
    return Make(Desktop::kX11);
  } catch (const Exception& error) {
    throw Exception(no_compositor + ", and " + Reason(error, program));
  }
}

}  // namespace platform
