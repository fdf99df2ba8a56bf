// Start-up failures: each ends the program with a clear message on stderr
// and exit code 1.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "e2e/driver/x_server.h"
#include "e2e/driver/x_session.h"
#include "e2e/e2e_support.h"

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

enum class Dismissal { kReturn, kClickOnOk, kCloseRequest };

struct DismissCase {
  const char* name;
  Dismissal how;
  friend void PrintTo(const DismissCase& c, std::ostream* out) {
    *out << c.name;
  }
};

class NoLayoutTest : public testing::TestWithParam<DismissCase> {};

TEST_P(NoLayoutTest, ShowsTheErrorInABoxAndFailsOnceItIsDismissed) {
  const XServer server;
  XSession x(server.DisplayName());
  ChildProcess program(OnDisplay(NoLayoutCommand(), server.DisplayName()));

  const auto box = x.FindWindow("Error", kWindowTimeout);
  ASSERT_TRUE(box) << "no error box; stderr: " << program.Stderr();
  x.Focus(*box);
  switch (GetParam().how) {
    case Dismissal::kReturn:
      x.PressKey(XK_Return);
      break;
    case Dismissal::kClickOnOk: {
      // The box's one control is its OK button.
      const std::vector<Window> controls = x.Children(*box);
      ASSERT_EQ(controls.size(), 1u);
      const Rect ok = x.ClientRect(controls[0]);
      x.Click(ok.x + ok.width / 2, ok.y + ok.height / 2);
      break;
    }
    case Dismissal::kCloseRequest:
      x.RequestClose(*box);
      break;
  }

  EXPECT_EQ(program.WaitForExit(kExitTimeout), 1) << "once dismissed";
  EXPECT_EQ(program.Stderr(),
            "Form resource TForm2 not found. For resourceless forms CreateNew "
            "constructor must be used. See the global variable "
            "RequireDerivedFormResource.\n");
}

INSTANTIATE_TEST_SUITE_P(
    Dismissals, NoLayoutTest,
    testing::Values(DismissCase{"Return", Dismissal::kReturn},
                    DismissCase{"ClickOnOk", Dismissal::kClickOnOk},
                    DismissCase{"CloseRequest", Dismissal::kCloseRequest}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
