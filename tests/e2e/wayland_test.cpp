// What only the Wayland program has, on weston: its own close box and
// error box, a compositor that dies under it, and the choice between
// Wayland and X11 at start. The rows it shares with the X11 programs are
// in the table of every program (kWaylandProgram).
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "e2e/harness/wait.h"
#include "e2e/harness/weston.h"

namespace e2e {
namespace {

using Seat = WaylandRelay::SeatEvent;

class WaylandTest : public SphereTest {
 protected:
  ProgramKind Program() const override { return ProgramKind::kWayland; }
};

struct TitleCloseCase {
  const char* name;
  bool drawing;  // closed right after a click on Draw
};

class TitleBarCloseTest : public WaylandTest,
                          public testing::WithParamInterface<TitleCloseCase> {};

// The close box libdecor draws: the program finishes the Draw it is busy
// with, then ends with exit code 0.
TEST_P(TitleBarCloseTest, EndsTheProgramWithExitCode0) {
  const Rect client = sphere().Client();
  if (GetParam().drawing) sphere().ClickDraw();
  const Point close_box = CloseBoxOf(client);
  sphere().Click(close_box.x, close_box.y);
  EXPECT_EQ(sphere().process.WaitForExit(kDrawTimeout), 0);
  EXPECT_EQ(sphere().process.Stderr(), "");
  EXPECT_EQ(sphere().process.Stdout(), "");
}

INSTANTIATE_TEST_SUITE_P(States, TitleBarCloseTest,
                         testing::Values(TitleCloseCase{"Idle", false},
                                         TitleCloseCase{"WhileDrawing", true}),
                         [](const auto& info) {
                           return std::string(info.param.name);
                         });

enum class BoxDismissal { kReturn, kEscape, kClickOnOk, kCloseRequest };
struct ErrorBoxCase {
  const char* name;
  BoxDismissal how;
};

class WaylandErrorBoxTest : public WaylandTest,
                            public testing::WithParamInterface<ErrorBoxCase> {
 protected:
  TestProgram Which() const override { return TestProgram::kThrowing; }
};

// The error box is a second top-level of weston's, titled with the
// program's name; weston gives it the keyboard. Once dismissed, the
// program ends with 1, the error on stderr.
TEST_P(WaylandErrorBoxTest, ShowsTheErrorAndEndsTheProgramOnceDismissed) {
  WaylandRelay& relay = *sphere().wayland_relay;
  const long keyboard = relay.Count(Seat::kKeyboardEnter);
  sphere().ClickDraw();
  std::optional<WestonWindow> box;
  ASSERT_TRUE(WaitUntil(
      [&] { return (box = sphere().weston->TopLevel("throwing_program")); },
      kWindowTimeout))
      << "no error box; stderr: " << sphere().process.Stderr();
  EXPECT_EQ(box->app_id, "throwing_program");
  ASSERT_TRUE(relay.WaitForMore(Seat::kKeyboardEnter, keyboard, kWindowTimeout))
      << "the box never got the keyboard";
  const Rect output = sphere().x.ClientRect(sphere().form);
  const Rect shown{output.x + box->surface.x, output.y + box->surface.y,
                   box->surface.width, box->surface.height};
  // Its message above the OK button.
  const Rect message{shown.x, shown.y, shown.width, shown.height / 2};
  EXPECT_TRUE(WaitUntil(
      [&] { return DarkPixels(sphere().x.ReadScreen(message)) > 100; },
      kWindowTimeout))
      << "no message";
  switch (GetParam().how) {
    case BoxDismissal::kReturn:
      sphere().x.PressKey(XK_Return);
      break;
    case BoxDismissal::kEscape:
      sphere().x.PressKey(XK_Escape);
      break;
    case BoxDismissal::kClickOnOk:
      // 80 x 26, 16 from the box's right and bottom edges.
      sphere().Click(shown.x + shown.width - 16 - 40,
                     shown.y + shown.height - 16 - 13);
      break;
    case BoxDismissal::kCloseRequest:
      ASSERT_TRUE(relay.Close("throwing_program"));
      break;
  }
  EXPECT_EQ(sphere().process.WaitForExit(kExitTimeout), 1);
  EXPECT_EQ(sphere().process.Stderr(), "The Draw command failed on purpose.\n");
}

INSTANTIATE_TEST_SUITE_P(
    Dismissals, WaylandErrorBoxTest,
    testing::Values(ErrorBoxCase{"Return", BoxDismissal::kReturn},
                    ErrorBoxCase{"Escape", BoxDismissal::kEscape},
                    ErrorBoxCase{"ClickOnOk", BoxDismissal::kClickOnOk},
                    ErrorBoxCase{"CloseRequest", BoxDismissal::kCloseRequest}),
    [](const auto& info) { return std::string(info.param.name); });

struct DeathCase {
  const char* name;
  bool drawing;  // killed right after a click on Draw
};

class CompositorDeathTest : public WaylandTest,
                            public testing::WithParamInterface<DeathCase> {};

// A compositor that dies, idle or in the middle of a Draw: one line, and
// exit code 1.
TEST_P(CompositorDeathTest, EndsTheProgramWithOneLineAndExitCode1) {
  if (GetParam().drawing) sphere().ClickDraw();
  sphere().weston->Kill();
  EXPECT_EQ(sphere().process.WaitForExit(kExitTimeout), 1);
  const std::string said = sphere().process.Stderr();
  EXPECT_TRUE(
      said.starts_with("sphere: lost the connection to the Wayland "
                       "compositor on \"" +
                       sphere().wayland_relay->SocketName() + "\"\n"))
      << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

INSTANTIATE_TEST_SUITE_P(States, CompositorDeathTest,
                         testing::Values(DeathCase{"Idle", false},
                                         DeathCase{"WhileDrawing", true}),
                         [](const auto& info) {
                           return std::string(info.param.name);
                         });

// The choice of desktop at start, each case on a desktop of its own: an X
// server, weston on it where the case has one, and the environment the
// case gives the program.
struct ChoiceCase {
  const char* name;
  bool compositor;  // weston runs, its socket named `socket`
  const char* socket;
  // The program's settings: what it is told of the desktops.
  bool wayland_display;  // WAYLAND_DISPLAY names weston's socket
  bool display;          // DISPLAY names the X server
  const char* backend;   // SPHERE_BACKEND, if set
  // Where the form shows, if it does; else the program's one line.
  enum { kOnWayland, kOnX11, kNowhere } shows;
  const char* line;
  friend void PrintTo(const ChoiceCase& c, std::ostream* out) {
    *out << c.name;
  }
};

class DesktopChoiceTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(DesktopChoiceTest, StartsOnTheDesktopTheEnvironmentGives) {
  const ChoiceCase& c = GetParam();
  const XServer server;
  XSession x(server.DisplayName());
  std::optional<Weston> weston;
  std::string runtime_dir;
  std::filesystem::path empty_dir;
  if (c.compositor) {
    weston.emplace(
        WestonOptions{.x_display = server.DisplayName(), .socket = c.socket});
    runtime_dir = weston->RuntimeDir();
  } else {
    // A runtime folder with no compositor in it.
    empty_dir = std::filesystem::path(testing::TempDir()) /
                ("no-compositor-" + std::to_string(getpid()));
    std::filesystem::create_directories(empty_dir);
    runtime_dir = empty_dir.string();
  }
  std::vector<std::string> settings = {"XDG_RUNTIME_DIR=" + runtime_dir};
  if (c.wayland_display)
    settings.push_back("WAYLAND_DISPLAY=" + std::string(c.socket));
  if (c.display) settings.push_back("DISPLAY=" + server.DisplayName());
  if (c.backend) settings.push_back("SPHERE_BACKEND=" + std::string(c.backend));
  Command command = CommandFor(ProgramKind::kLinux);
  command.environment = EnvironmentWith(settings);
  if (!c.display) {
    std::erase_if(command.environment, [](const std::string& entry) {
      return entry.starts_with("DISPLAY=");
    });
  }
  ChildProcess program(command);

  switch (c.shows) {
    case ChoiceCase::kOnWayland:
      EXPECT_TRUE(
          WaitUntil([&] { return weston->TopLevel("Form1").has_value(); },
                    kWindowTimeout))
          << "no Form1 on weston; stderr: " << program.Stderr();
      EXPECT_FALSE(x.FindWindow("Form1", std::chrono::seconds(0)))
          << "a Form1 on X as well";
      break;
    case ChoiceCase::kOnX11: {
      const std::optional<Window> form = x.FindWindow("Form1", kWindowTimeout);
      ASSERT_TRUE(form) << "no Form1 on X; stderr: " << program.Stderr();
      if (weston) {
        EXPECT_FALSE(weston->TopLevel("Form1")) << "a Form1 on weston as well";
      }
      x.RequestClose(*form);
      EXPECT_EQ(program.WaitForExit(kExitTimeout), 0);
      break;
    }
    case ChoiceCase::kNowhere:
      EXPECT_EQ(program.WaitForExit(kExitTimeout), 1);
      EXPECT_EQ(program.Stderr(), std::string(c.line) + "\n");
      break;
  }
  if (!empty_dir.empty()) std::filesystem::remove_all(empty_dir);
}

INSTANTIATE_TEST_SUITE_P(
    Environments, DesktopChoiceTest,
    testing::Values(
        // A Wayland session: Wayland, though X11 (Xwayland's) is there too.
        ChoiceCase{"WaylandSession", true, "wayland-1", true, true, nullptr,
                   ChoiceCase::kOnWayland, ""},
        // No DISPLAY: the default socket.
        ChoiceCase{"DefaultSocket", true, "wayland-0", false, false, nullptr,
                   ChoiceCase::kOnWayland, ""},
        // An X11 session: X11, though a compositor listens on the default
        // socket, which is not even tried.
        ChoiceCase{"X11Session", true, "wayland-0", false, true, nullptr,
                   ChoiceCase::kOnX11, ""},
        ChoiceCase{"ForcedX11", true, "wayland-1", true, true, "x11",
                   ChoiceCase::kOnX11, ""},
        // A compositor that is not there: X11 in its place.
        ChoiceCase{"DeadCompositor", false, "wayland-1", true, true, nullptr,
                   ChoiceCase::kOnX11, ""},
        ChoiceCase{"ForcedWaylandWithNoCompositor", false, "wayland-1", true,
                   true, "wayland", ChoiceCase::kNowhere,
                   "sphere: no Wayland compositor answers on \"wayland-1\" "
                   "(No such file or directory) (SPHERE_BACKEND=wayland)"},
        ChoiceCase{"Neither", false, "wayland-0", false, false, nullptr,
                   ChoiceCase::kNowhere,
                   "sphere: no Wayland compositor answers on \"wayland-0\" "
                   "(No such file or directory), and cannot open display \"\" "
                   "(DISPLAY is not set)"},
        ChoiceCase{"UnknownBackend", true, "wayland-1", true, true, "gtk",
                   ChoiceCase::kNowhere,
                   "sphere: SPHERE_BACKEND is \"gtk\"; it takes wayland or "
                   "x11"}),
    [](const auto& info) { return std::string(info.param.name); });

// With no font that fontconfig knows of, the Wayland program has none to
// fall back on (X11's server has "fixed"): one line, exit code 1.
TEST(WaylandNoFontsTest, SaysSoInOneLineAndEndsWithExitCode1) {
  const XServer server;
  Weston weston(WestonOptions{.x_display = server.DisplayName()});
  const std::filesystem::path config =
      std::filesystem::path(testing::TempDir()) /
      ("no-fonts-" + std::to_string(getpid()) + ".conf");
  std::ofstream(config) << "<?xml version=\"1.0\"?>\n"
                           "<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                           "<fontconfig></fontconfig>\n";
  std::vector<std::string> settings = weston.ClientSettings();
  settings.push_back("FONTCONFIG_FILE=" + config.string());
  Command command = CommandFor(ProgramKind::kLinux);
  command.environment = EnvironmentWith(settings);
  ChildProcess program(command);
  EXPECT_EQ(program.WaitForExit(kExitTimeout), 1);
  EXPECT_EQ(program.Stderr(),
            "sphere: fontconfig has no font for sans-serif\n");
  std::filesystem::remove(config);
}

}  // namespace
}  // namespace e2e
