// Start-up: each failure ends the program with a clear message on stderr
// and exit code 1; a program of one's own that carries nothing starts and
// ends cleanly.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "e2e/e2e_support.h"
#include "e2e/harness/x_server.h"
#include "e2e/harness/x_session.h"

namespace e2e {
namespace {

// Exit code 1, and one line on stderr that names the display.
void ExpectFailureNaming(ChildProcess& sphere, const std::string& display) {
  EXPECT_EQ(sphere.WaitForExit(kExitTimeout), 1);
  const std::string error = sphere.Stderr();
  EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
  EXPECT_TRUE(error.ends_with('\n')) << error;
  EXPECT_NE(error.find('"' + display + '"'), std::string::npos) << error;
  EXPECT_EQ(sphere.Stdout(), "");
}

TEST(StartupErrorTest, WithoutADisplayPrintsOneLineNamingIt) {
  // No server listens on :9999; the tests' own servers take low numbers.
  ChildProcess sphere(OnDisplay(CommandFor(ProgramKind::kLinux), ":9999"));
  ExpectFailureNaming(sphere, ":9999");
}

struct ScreenCase {
  const char* name;
  const char* number;
  // What the line says of the screen: the number as typed, where Xlib
  // opens the display; nothing where Xlib itself refuses.
  const char* says;
  friend void PrintTo(const ScreenCase& c, std::ostream* out) {
    *out << "screen " << c.number;
  }
};

class NoSuchScreenTest
    : public testing::TestWithParam<std::tuple<ProgramCase, ScreenCase>> {};

// Xlib opens a display whose screen number is negative, or wraps round to
// one, as if that screen were there.
TEST_P(NoSuchScreenTest, PrintsOneLineNamingTheDisplayAndTheScreen) {
  const ProgramKind kind = std::get<0>(GetParam()).kind;
  if (const auto reason = Unavailable(kind)) GTEST_SKIP() << *reason;
  const XServer server;
  const ScreenCase& screen = std::get<1>(GetParam());
  const std::string display = server.DisplayName() + "." + screen.number;
  ChildProcess sphere(OnDisplay(CommandFor(kind), display));
  ExpectFailureNaming(sphere, display);
  EXPECT_NE(sphere.Stderr().find(screen.says), std::string::npos)
      << sphere.Stderr();
}

INSTANTIATE_TEST_SUITE_P(
    Screens, NoSuchScreenTest,
    testing::Combine(
        testing::Values(kLinuxProgram, kArm64Program),
        testing::Values(
            ScreenCase{"Minus1", "-1", "(no screen -1)"},
            ScreenCase{"Minus2", "-2", "(no screen -2)"},
            ScreenCase{"Wrapped", "4294967295", "(no screen 4294967295)"},
            ScreenCase{"PastInt", "2147483648", "(no screen 2147483648)"},
            ScreenCase{"PastTheLast", "7", ""})),
    ProgramCaseName());

// It links without a resource table of its build, and with no icon to
// load, no form and no event loop it ends at once, saying nothing.
using BareProgramTest = testing::TestWithParam<ProgramCase>;

TEST_P(BareProgramTest, StartsAndEndsWithExitCode0) {
  const ProgramKind kind = GetParam().kind;
  if (const auto reason = Unavailable(kind)) GTEST_SKIP() << *reason;
  const XServer server;
  ChildProcess program(
      OnDisplay(CommandFor(kind, TestProgram::kBare), server.DisplayName()));
  EXPECT_EQ(program.WaitForExit(kExitTimeout), 0);
  EXPECT_EQ(program.Stderr(), "");
  EXPECT_EQ(program.Stdout(), "");
}

INSTANTIATE_TEST_SUITE_P(Programs, BareProgramTest,
                         testing::Values(kLinuxProgram, kArm64Program),
                         ProgramCaseName());

struct DismissCase {
  const char* name;
  Dismissal how;
};

class NoLayoutTest
    : public testing::TestWithParam<std::tuple<ProgramCase, DismissCase>> {};

TEST_P(NoLayoutTest, ShowsTheErrorInABoxAndFailsOnceItIsDismissed) {
  const ProgramKind kind = std::get<0>(GetParam()).kind;
  if (const auto reason = Unavailable(kind)) GTEST_SKIP() << *reason;
  ASSERT_NO_THROW(PrepareToStart(kind));
  {
    const XServer server;
    XSession x(server.DisplayName());
    ChildProcess program(OnDisplay(CommandFor(kind, TestProgram::kNoLayout),
                                   server.DisplayName()));

    // Titled with the application's title, its file name; and nothing
    // else of the program shows.
    const auto box = x.FindWindow("no_layout_program", kWindowTimeout);
    ASSERT_TRUE(box) << "no error box; stderr: " << program.Stderr();
    EXPECT_EQ(x.WindowsTitled("no_layout_program").size(), 1u);
    Dismiss(x, *box, std::get<1>(GetParam()).how);

    EXPECT_EQ(program.WaitForExit(kExitTimeout), 1) << "once dismissed";
    EXPECT_EQ(Unix(program.Stderr()),
              "Form resource TForm2 not found. For resourceless forms "
              "CreateNew constructor must be used. See the global variable "
              "RequireDerivedFormResource.\n");
  }
  ExpectEnded(kind);
}

INSTANTIATE_TEST_SUITE_P(
    Dismissals, NoLayoutTest,
    testing::Combine(
        testing::Values(kLinuxProgram, kArm64Program),
        testing::Values(DismissCase{"Return", Dismissal::kReturn},
                        DismissCase{"ClickOnOk", Dismissal::kClickOnOk},
                        DismissCase{"CloseRequest", Dismissal::kCloseRequest})),
    ProgramCaseName());
INSTANTIATE_TEST_SUITE_P(
    WineDismissals, NoLayoutTest,
    testing::Combine(testing::Values(kWineProgram, kWine64Program),
                     testing::Values(DismissCase{"Return", Dismissal::kReturn},
                                     DismissCase{"CloseRequest",
                                                 Dismissal::kCloseRequest})),
    ProgramCaseName());

// A window manager may unmap the box between its first exposure and the
// program's answer to it, when the box can no longer take the keyboard:
// the program goes on, and the box takes the keyboard once shown again.
TEST(ErrorBoxTest, TakesTheKeyboardWhenShownAgainAfterAnUnmap) {
  const XServer server;
  XSession manager(server.DisplayName());
  manager.RedirectMapping();
  ChildProcess program(
      OnDisplay(CommandFor(ProgramKind::kLinux, TestProgram::kNoLayout),
                server.DisplayName()));

  const auto box = manager.NextMapRequest(kWindowTimeout);
  ASSERT_TRUE(box) << "the box was never mapped; stderr: " << program.Stderr();
  manager.Map(*box);
  manager.Unmap(*box);
  // Answered after the exposure, which the program sees only after the
  // unmap.
  manager.CatchUp(*box);
  ASSERT_TRUE(program.Running()) << program.Stderr();
  manager.Map(*box);
  manager.CatchUp(*box);
  manager.PressKey(XK_Return);

  EXPECT_EQ(program.WaitForExit(kExitTimeout), 1);
  const std::string error = program.Stderr();
  EXPECT_TRUE(error.starts_with("Form resource TForm2 not found.")) << error;
  EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
}

// Held down with Space, the box's OK button comes up again when the box
// loses the keyboard: the key comes up in another window, and is no click.
TEST(ErrorBoxTest, ItsButtonHeldWithSpaceComesUpWhenTheBoxLosesTheKeyboard) {
  constexpr platform::TColor kPressedFace = platform::RGBToColor(204, 228, 247);
  constexpr platform::TColor kFace = platform::RGBToColor(253, 253, 253);
  const XServer server;
  XSession x(server.DisplayName());
  ChildProcess program(
      OnDisplay(CommandFor(ProgramKind::kLinux, TestProgram::kNoLayout),
                server.DisplayName()));
  const auto box = x.FindWindow("no_layout_program", kWindowTimeout);
  ASSERT_TRUE(box) << "no error box; stderr: " << program.Stderr();
  x.Focus(*box);
  const std::vector<Window> controls = x.Children(*box);
  ASSERT_EQ(controls.size(), 1u);
  const Rect ok = x.ClientRect(controls[0]);
  // Left of the caption, inside the focus frame.
  const auto face = [&] {
    return x.ReadScreen({ok.x + 5, ok.y + ok.height / 2, 1, 1}).At(0, 0);
  };

  x.KeyDown(XK_space);
  x.CatchUp(*box);
  ASSERT_EQ(face(), kPressedFace);
  x.Focus(x.Cover({0, 0, 20, 20}, 0));
  x.KeyUp(XK_space);
  x.CatchUp(*box);
  EXPECT_EQ(face(), kFace);
  ASSERT_TRUE(program.Running()) << "dismissed by a key released elsewhere";

  Dismiss(x, *box, Dismissal::kReturn);
  EXPECT_EQ(program.WaitForExit(kExitTimeout), 1);
}

}  // namespace
}  // namespace e2e
