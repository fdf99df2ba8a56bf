// The Wayland program where nothing shows: on weston's headless backend,
// a screen reader its only user. It starts, its Draw runs through the
// button's action, and a close ends it with exit code 0. (The
// accessibility services' launcher starts on an X server of the test's,
// which the program never sees.)
#include <gtest/gtest.h>

#include <string>

#include "e2e/a11y/accessibility_desktop.h"
#include "e2e/a11y/atspi_probe.h"
#include "e2e/e2e_support.h"
#include "e2e/harness/wait.h"
#include "e2e/harness/wayland_relay.h"
#include "e2e/harness/weston.h"
#include "e2e/harness/x_server.h"

namespace e2e {
namespace {

TEST(WaylandHeadlessTest, DrawsThroughTheButtonsActionAndEndsWithExitCode0) {
  const XServer server;
  const RuntimeDir runtime;
  AccessibilityDesktop desktop(server.DisplayName(), runtime.path());
  Weston weston(WestonOptions{});
  WaylandRelay relay(weston.RuntimeDir(), weston.SocketName());
  Command command = CommandFor(ProgramKind::kLinux);
  // The desktop's session bus, which tells where the accessibility bus is
  // (Wayland publishes it nowhere else); weston's socket named by its path.
  command.environment = EnvironmentWith(
      {"XDG_RUNTIME_DIR=" + runtime.path(),
       "DBUS_SESSION_BUS_ADDRESS=" + desktop.SessionAddress(),
       "WAYLAND_DISPLAY=" + weston.RuntimeDir() + "/" + relay.SocketName()});
  std::erase_if(command.environment, [](const std::string& entry) {
    return entry.starts_with("DISPLAY=");
  });
  ChildProcess program(command);
  ASSERT_TRUE(WaitUntil([&] { return weston.TopLevel("Form1").has_value(); },
                        kWindowTimeout))
      << "no Form1 on weston; stderr: " << program.Stderr();

  EXPECT_EQ(Probe(desktop, {"action", "sphere", "Draw", "0"}), "answer true\n");
  // The program answers weston's pings only once the Draw is done.
  EXPECT_TRUE(relay.CatchUp(kDrawTimeout)) << "the Draw never ended";
  ASSERT_TRUE(relay.Close("Form1"));
  EXPECT_EQ(program.WaitForExit(kExitTimeout), 0)
      << "stderr: " << program.Stderr();
  EXPECT_EQ(program.Stderr(), "");
}

}  // namespace
}  // namespace e2e
