// Start-up failures: each ends the program with a clear message on stderr
// and exit code 1.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/e2e/e2e_support.h"
#include "tests/e2e/x_server.h"
#include "tests/e2e/x_session.h"

namespace e2e {
namespace {

TEST(StartupErrorTest, WithoutADisplayPrintsOneLineNamingIt) {
  // No server listens on :9999; the tests' own servers take low numbers.
  Command command = SphereCommand();
  command.environment = EnvironmentWith({"DISPLAY=:9999"});
  ChildProcess sphere(command);
  EXPECT_EQ(sphere.WaitForExit(kExitTimeout), 1);
  const std::string error = sphere.Stderr();
  EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
  EXPECT_TRUE(error.ends_with('\n')) << error;
  EXPECT_NE(error.find(":9999"), std::string::npos) << error;
  EXPECT_EQ(sphere.Stdout(), "");
}

TEST(StartupErrorTest, FormWithoutAStoredLayoutShowsTheErrorAndFails) {
  const XServer server;
  XSession x(server.DisplayName());
  ChildProcess program(OnDisplay(NoLayoutCommand(), server.DisplayName()));

  const auto box = x.FindWindow("Error", kWindowTimeout);
  ASSERT_TRUE(box) << "no error box; stderr: " << program.Stderr();
  x.Focus(*box);
  x.PressKey(XK_Return);

  EXPECT_EQ(program.WaitForExit(kExitTimeout), 1) << "once dismissed";
  EXPECT_EQ(program.Stderr(),
            "Form resource TForm2 not found. For resourceless forms CreateNew "
            "constructor must be used. See the global variable "
            "RequireDerivedFormResource.\n");
}

}  // namespace
}  // namespace e2e
