/*
 * Runs one program under test on an X server of its own and works it through the screen. The
 * constructor brings everything up to a focused form; after that the methods add the client area's
 * origin to fixed positions to click and to read pixels, and repeat a look until it matches or
 * time runs out. With a relay, only the program's connection goes through it, while the tests' own
 * session reaches the server directly.
 */
#include "e2e/driver/sphere_program.h"

#include <stdexcept>

#include "e2e/driver/picture.h"
#include "e2e/driver/wait.h"

namespace e2e {
namespace {

Window FindForm(XSession& x, ChildProcess& process) {
  const auto form = x.FindWindow("Form1", kWindowTimeout);
  if (!form) {
    throw std::runtime_error("no window Form1 showed; the program " +
                             std::string(process.Running() ? "runs" : "ended") +
                             ", stderr: " + process.Stderr());
  }
  return *form;
}

std::unique_ptr<XRelay> RelayFor(const XServer& server,
                                 const SphereOptions& options) {
  if (!options.relay) return nullptr;
  return std::make_unique<XRelay>(server.DisplayName(), *options.relay);
}

}  // namespace

// Existing DISPLAY entries are removed before the new one is added, since a lookup may stop at the
// first it finds.
Command OnDisplay(Command command, const std::string& display_name) {
  std::erase_if(command.environment, [](const std::string& entry) {
    return entry.starts_with("DISPLAY=");
  });
  command.environment.push_back("DISPLAY=" + display_name);
  return command;
}

// Members are built in the order the header declares them, which must keep the server before
// whatever takes its display name and the process before the form. A throw from FindForm destroys
// those already built.
SphereProgram::SphereProgram(const Command& command,
                             const SphereOptions& options)
    : server(options.server),
      x(server.DisplayName()),
      backdrop(options.backdrop ? x.Backdrop() : None),
      relay(RelayFor(server, options)),
      process(OnDisplay(command,
                        relay ? relay->DisplayName() : server.DisplayName())),
      form(FindForm(x, process)) {
  x.Focus(form);
}

// Clipping to the client area comes first, so a shrunken window gives a smaller area rather than
// pixels beyond it.
Rect SphereProgram::DrawingArea() {
  const Rect client = Client();
  const Rect area =
      Intersect(kDrawingArea, {0, 0, client.width, client.height});
  return {client.x + area.x, client.y + area.y, area.width, area.height};
}

void SphereProgram::ClickDraw() {
  const Rect client = Client();
  x.Click(client.x + kDrawButton.x + kDrawButton.width / 2,
          client.y + kDrawButton.y + kDrawButton.height / 2);
}

std::string SphereProgram::WaitForDrawingArea(const Image& expected,
                                              int tolerance) {
  std::string differences;
  const auto shown = [&] {
    differences = Differences(ReadDrawingArea(), expected, tolerance);
    return differences.empty();
  };
  // Once it shows, it must still show after the program has handled every
  // event it had: a repaint it owed must not change it.
  WaitUntil([&] { return shown() && (x.CatchUp(form), shown()); },
            kDrawTimeout);
  // Empty on success, otherwise what the last look found.
  return differences;
}

}  // namespace e2e
