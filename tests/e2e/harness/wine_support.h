#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>

#include "e2e/harness/child_process.h"
#include "e2e/harness/sphere_program.h"
#include "e2e/harness/x_session.h"
#include "platform/colour.h"

namespace e2e {

// A Windows program and how the build runs it under Wine.
struct WineSetup {
  std::string wine_run;  // cmake/wine-run.sh
  std::string arch;      // win32 or win64, as the program is built
  std::string prefix;    // a Wine prefix of our own, made on first use
  std::string exe;       // sphere.exe
};

// `wine-run.sh ARCH PREFIX sphere.exe`, in this process's environment.
Command WineSphereCommand(const WineSetup& setup);

// Gets Wine ready for a program on a display of its own: makes the prefix
// if it is not there yet and waits until no Wine process of the prefix runs
// any more. Throws std::runtime_error, in one line, when sphere.exe is
// missing or the prefix cannot be made.
void PrepareWine(const WineSetup& setup);

// Waits, boundedly, until Wine's own processes of the prefix (its server,
// its desktop and services, which outlive the program by seconds) have
// ended; kills them and says so when they do not.
bool WaitForWineToEnd(const std::string& prefix);

// What the form shows where nothing is drawn, from a look at its client
// area once it has painted: nothing while the client area is not yet that one
// colour everywhere but on the Draw button, with the button something else.
// Under Wine the colour is the theme's button face, and until Wine first
// paints, the window shows whatever lay under it, as often as not one colour
// too.
std::optional<platform::TColor> PaintedBackground(const Image& client_area);

// The program's background once its form has painted and still shows it
// after the program has caught up, waited for boundedly; nothing when it
// never does. Read as SphereProgram::ReadScreen reads, which throws when a
// window lies in the way.
std::optional<platform::TColor> WaitForPaintedBackground(
    SphereProgram& program);

}  // namespace e2e
