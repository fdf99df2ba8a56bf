#pragma once

#include <string>
#include <vector>

namespace platform::linux_desktop {

enum class Desktop { kWayland, kX11 };

// Which desktops to try, in order, as the environment says: what
// SPHERE_BACKEND forces ("wayland" or "x11"); else Wayland where the
// session is one (WAYLAND_DISPLAY or WAYLAND_SOCKET set, or no DISPLAY,
// and then the default socket), then X11; else, on an X11 session, X11
// alone, so that nothing of Wayland is tried there. A null is an unset
// variable. Throws platform::Exception, starting with `program`, for any
// other SPHERE_BACKEND.
struct DesktopChoice {
  std::vector<Desktop> order;
  bool forced = false;
};
DesktopChoice ChooseDesktop(const std::string& program, const char* backend,
                            const char* wayland_display,
                            const char* wayland_socket, const char* display);

}  // namespace platform::linux_desktop
