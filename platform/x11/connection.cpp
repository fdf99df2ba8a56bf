#include "platform/x11/connection.h"

#include <X11/XKBlib.h>
#include <fontconfig/fontconfig.h>

#include <string>

#include "platform/exception.h"
#include "platform/x11/fatal_errors.h"
#include "platform/x11/program_identity.h"

namespace platform::x11 {
namespace {

Display* Open() {
  InstallFatalErrorHandlers();
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    const std::string name = XDisplayName(nullptr);
    throw Exception(ThisProgram().res_name + ": cannot open display \"" + name +
                    "\"" + (name.empty() ? " (DISPLAY is not set)" : ""));
  }
  return display;
}

Atoms InternAtoms(Display* display) {
  // One round trip for all of them.
  char* names[] = {
      const_cast<char*>("WM_PROTOCOLS"),
      const_cast<char*>("WM_DELETE_WINDOW"),
      const_cast<char*>("_NET_WM_PING"),
      const_cast<char*>("WM_CLIENT_LEADER"),
      const_cast<char*>("UTF8_STRING"),
      const_cast<char*>("_NET_WM_NAME"),
      const_cast<char*>("_NET_WM_PID"),
      const_cast<char*>("_NET_WM_ICON"),
      const_cast<char*>("_NET_WM_WINDOW_TYPE"),
      const_cast<char*>("_NET_WM_WINDOW_TYPE_DIALOG"),
  };
  Atom atoms[std::size(names)];
  XInternAtoms(display, names, std::size(names), False, atoms);
  return {atoms[0], atoms[1], atoms[2], atoms[3], atoms[4],
          atoms[5], atoms[6], atoms[7], atoms[8], atoms[9]};
}

}  // namespace

Connection::Connection()
    : display_(Open()),
      screen_(DefaultScreen(display_)),
      atoms_(InternAtoms(display_)) {
  // A held Space then gives one press and one release, not a release and
  // press per repeat: the release is what clicks a button.
  XkbSetDetectableAutoRepeat(display_, True, nullptr);
}

Connection::~Connection() {
  XCloseDisplay(display_);
  // Closing the display freed Xft's fonts; the fontconfig configuration
  // loaded for them goes now, so that leak checkers see nothing left.
  FcFini();
}

}  // namespace platform::x11
