/*
 * Runs the sphere program on an X server of its own and works its form as a user would, then
 * judges the picture by what the screen shows. Only the program's connection goes through the
 * relay, when there is one; the session that clicks and reads talks to the server directly. Screen
 * reads first make sure that no other window spoils them, and failures carry the program's state
 * and stderr where these help.
 */
#include "driver/sphere_program.h"

#include <stdexcept>

#include "driver/comparison.h"
#include "driver/picture.h"
#include "driver/wait.h"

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
  // Null makes the constructor give the program the server's own display.
  if (!options.relay) return nullptr;
  return std::make_unique<XRelay>(server.DisplayName(), *options.relay);
}

}  // namespace

Command OnDisplay(Command command, const std::string& display_name) {
  // Inherited entries go first, as with two DISPLAY entries it would be unclear which one the
  // program obeys.
  std::erase_if(command.environment, [](const std::string& entry) {
    return entry.starts_with("DISPLAY=");
  });
  command.environment.push_back("DISPLAY=" + display_name);
  return command;
}

// Each step uses earlier ones, so the class must declare its members in this order. The backdrop
// has to exist before the program starts, or it would not lie below the form.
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

Rect SphereProgram::DrawingArea() {
  const Rect client = Client();
  // Clipped in the form's coordinates, then moved to the root's: an area starting at x 10 in a
  // client at root x 100 starts at 110.
  const Rect area =
      Intersect(kDrawingArea, {0, 0, client.width, client.height});
  return {client.x + area.x, client.y + area.y, area.width, area.height};
}

void SphereProgram::ClickDraw() {
  const Rect client = Client();
  x.Click(client.x + kDrawButton.x + kDrawButton.width / 2,
          client.y + kDrawButton.y + kDrawButton.height / 2);
}

Image SphereProgram::ReadScreen(const Rect& root_rect) {
  Window shown = form;
  // With the program gone, its last picture remains on the backdrop, so that is the window to
  // check for obstructions.
  if (!process.Running() && backdrop != None) {
    // The server destroys the form with its client's connection, a moment
    // after the program ended.
    if (!WaitUntil([&] { return !x.Exists(form); }, kExitTimeout)) {
      throw std::runtime_error("the form outlived its program");
    }
    shown = backdrop;
  }
  const std::string in_the_way = x.InTheWay(shown, root_rect);
  if (!in_the_way.empty()) {
    throw std::runtime_error("the screen cannot be judged: " + in_the_way);
  }
  return x.ReadScreen(root_rect);
}

void SphereProgram::CatchUp() {
  try {
    x.CatchUp(form);
  } catch (const std::runtime_error& error) {
    throw std::runtime_error(std::string(error.what()) + "; the program " +
                             (process.Running() ? "still runs" : "has ended") +
                             ", stderr: " + process.Stderr());
  }
}

std::string SphereProgram::WaitForDrawingArea(const Image& expected,
                                              int tolerance) {
  Image shown;
  // Leaves the image it read in `shown`, for the report at the end.
  const auto matches = [&] {
    shown = ReadDrawingArea();
    return Differences(shown, expected, tolerance).empty();
  };
  try {
    // Once it shows, it must still show after the program has handled
    // every event it had: a repaint it owed must not change it.
    if (WaitUntil([&] { return matches() && (CatchUp(), matches()); },
                  kDrawTimeout)) {
      return {};
    }
  } catch (const std::runtime_error& error) {
    // A failed read or catch-up ends the wait at once and becomes the returned text; only an empty
    // string means a match.
    return error.what();
  }
  // Describes the last image judged, without reading the screen again.
  return Compare(shown, expected, tolerance);
}

}  // namespace e2e
