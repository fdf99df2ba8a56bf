/*
 * Turns a lost X connection or a protocol error into one line on stderr and exit status 1. Both
 * handlers print their line and finish in Die, so control does not go back to Xlib. Only X calls
 * made after InstallFatalErrorHandlers are covered.
 */
#include "platform/x11/fatal_errors.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "platform/x11/program_identity.h"

namespace platform::x11 {
namespace {

[[noreturn]] void Die() {
  std::fflush(stderr);
  // No destructors: they would talk to the server again.
  _exit(1);
}

int OnConnectionLost(Display* display) {
  std::fprintf(stderr, "%s: lost the connection to the X server on \"%s\"\n",
               ThisProgram().res_name.c_str(), DisplayString(display));
  Die();
}

int OnProtocolError(Display* display, XErrorEvent* error) {
  char what[160] = {};
  XGetErrorText(display, error->error_code, what, sizeof what);
  // Xlib's error database is keyed by the request's decimal opcode, so 12 is looked up as "12".
  // The same string is the fallback, printed when no entry matches.
  const std::string number = std::to_string(error->request_code);
  char request[80] = {};
  XGetErrorDatabaseText(display, "XRequest", number.c_str(), number.c_str(),
                        request, sizeof request);
  std::fprintf(stderr,
               "%s: X protocol error: %s, in request %s (minor %d) on "
               "resource 0x%lx\n",
               ThisProgram().res_name.c_str(), what, request, error->minor_code,
               error->resourceid);
  Die();
}

}  // namespace

void InstallFatalErrorHandlers() {
  // Work out the name now: the handlers must not allocate first time round.
  ThisProgram();
  std::signal(SIGPIPE, SIG_IGN);
  XSetIOErrorHandler(OnConnectionLost);
  XSetErrorHandler(OnProtocolError);
}

}  // namespace platform::x11
