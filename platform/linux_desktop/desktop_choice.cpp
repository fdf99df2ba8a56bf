/*
 * Settles which desktops to try from the values handed in alone, connecting to nothing; an
 * explicit backend outranks the display variables.
 */
#include "linux_desktop/desktop_choice.h"

#include <string_view>

#include "platform/exception.h"

namespace platform::linux_desktop {
namespace {

// A variable set to nothing counts as unset.
bool Set(const char* variable) { return variable && *variable; }

}  // namespace

DesktopChoice ChooseDesktop(const std::string& program, const char* backend,
                            const char* wayland_display,
                            const char* wayland_socket, const char* display) {
  if (Set(backend)) {
    const std::string_view asked(backend);
    if (asked == "wayland") return {{Desktop::kWayland}, true};
    if (asked == "x11") return {{Desktop::kX11}, true};
    throw Exception(program + ": SPHERE_BACKEND is \"" + std::string(asked) +
                    "\"; it takes wayland or x11");
  }
  // DISPLAY alone gives X11 only; with WAYLAND_DISPLAY set beside it, Wayland comes first and X11
  // second.
  if (Set(wayland_display) || Set(wayland_socket) || !Set(display)) {
    return {{Desktop::kWayland, Desktop::kX11}, false};
  }
  return {{Desktop::kX11}, false};
}

}  // namespace platform::linux_desktop
