// Finding the accessibility bus, and living without one: a bus that is
// missing, stale, hung or dying changes nothing the program does or prints.
#include <signal.h>

#include <chrono>
#include <string>

#include "e2e/a11y/accessibility_test.h"
#include "e2e/harness/wait.h"

namespace e2e {
namespace {

using std::chrono::seconds;

// sd-bus and libdbus give up on a call after 25 s: a start-up that waited
// on a bus would map its window that late.
constexpr auto kSoonerThanAnyBusTimeout = seconds(10);

// How the desktop stands when the program starts.
struct Desktop {
  const char* name;
  bool services;
  void (*prepare)(AccessibilityDesktop& desktop);
  // The program finds the session bus in the runtime folder.
  bool session_bus;
  friend void PrintTo(const Desktop& d, std::ostream* out) { *out << d.name; }
};

void Nothing(AccessibilityDesktop&) {}
void NoSuchSocket(AccessibilityDesktop& desktop) {
  desktop.SetRootAddress("unix:path=/nonexistent/sphere-test/bus");
}
void KillServices(AccessibilityDesktop& desktop) { desktop.StopServices(); }
void StopBus(AccessibilityDesktop& desktop) { kill(desktop.BusPid(), SIGSTOP); }
void StopSessionBus(AccessibilityDesktop& desktop) {
  kill(desktop.SessionPid(), SIGSTOP);
}

// A desktop made as the case says before the program starts.
template <typename Case>
class DesktopCaseTest : public AccessibilityTest,
                        public testing::WithParamInterface<Case> {
 protected:
  bool ServicesAtStart() const override { return this->GetParam().services; }
  void Prepare(AccessibilityDesktop& desktop) const override {
    this->GetParam().prepare(desktop);
  }
  std::vector<std::string> Settings(
      const std::string& runtime_dir) const override {
    if (!this->GetParam().session_bus) return {};
    return {"XDG_RUNTIME_DIR=" + runtime_dir};
  }
};

using BrokenBusTest = DesktopCaseTest<Desktop>;

TEST_P(BrokenBusTest, MapsAtOnceDrawsExactlyAndEndsAsAlways) {
  EXPECT_LT(StartUp(), kSoonerThanAnyBusTimeout)
      << "the window showed only after "
      << std::chrono::duration_cast<std::chrono::milliseconds>(StartUp())
             .count()
      << " ms: the start-up waited on a bus";
  sphere().ClickDraw();
  EXPECT_EQ(sphere().WaitForDrawingArea(DrawnArea()), "");
  // Closed by TearDown: exit code 0, nothing printed.
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, BrokenBusTest,
    testing::Values(Desktop{"NoBusAtAll", false, Nothing, false},
                    Desktop{"NoSuchSocket", false, NoSuchSocket, false},
                    // Killed as a crash kills it: its address stays on the
                    // root, its socket left behind with no one listening.
                    Desktop{"StaleAddress", true, KillServices, false},
                    Desktop{"HungBus", true, StopBus, false},
                    Desktop{"HungSessionBus", false, StopSessionBus, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The bus dies under the running program, which was on it.
using DyingBusTest = AccessibilityTest;

TEST_F(DyingBusTest, LeavesTheProgramDrawingAndEndingAsAlways) {
  ASSERT_NO_THROW(Tree());
  kill(desktop().BusPid(), SIGKILL);
  sphere().ClickDraw();
  EXPECT_EQ(sphere().WaitForDrawingArea(DrawnArea()), "");
}

// Where the program finds the bus, and when.
struct Finding {
  const char* name;
  bool services;
  void (*prepare)(AccessibilityDesktop& desktop);
  bool session_bus;
  // What happens to the desktop once the program runs.
  void (*then)(AccessibilityTest& test, AccessibilityDesktop& desktop);
  friend void PrintTo(const Finding& f, std::ostream* out) { *out << f.name; }
};

void HideFromRoot(AccessibilityDesktop& desktop) { desktop.SetRootAddress(""); }
void Stay(AccessibilityTest&, AccessibilityDesktop&) {}
void StartServices(AccessibilityTest&, AccessibilityDesktop& desktop) {
  desktop.StartServices();
}
void RestartServices(AccessibilityTest&, AccessibilityDesktop& desktop) {
  desktop.StopServices();
  desktop.StartServices();
}
void RestartRegistry(AccessibilityTest&, AccessibilityDesktop& desktop) {
  desktop.StopRegistry();
  desktop.StartRegistry();
}

using FindingTest = DesktopCaseTest<Finding>;

TEST_P(FindingTest, PutsTheApplicationOnTheDesktopOnce) {
  if (GetParam().services) {
    // On the desktop once before anything changes.
    ASSERT_NO_THROW(Tree());
  }
  GetParam().then(*this, desktop());
  std::string tree;
  ASSERT_NO_THROW(tree = Tree());
  EXPECT_NE(tree.find("application 'sphere'"), std::string::npos) << tree;
  EXPECT_EQ(Probe(desktop(), {"count", "sphere"}), "1\n");
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, FindingTest,
    testing::Values(
        Finding{"FromTheRootWindow", true, Nothing, false, Stay},
        Finding{"FromTheSessionBus", true, HideFromRoot, true, Stay},
        Finding{"LauncherStartedLater", false, Nothing, false, StartServices},
        Finding{"BusRestarted", true, Nothing, false, RestartServices},
        Finding{"RegistryRestarted", true, Nothing, false, RestartRegistry}),
    [](const auto& info) { return std::string(info.param.name); });

// Found on the session bus, the program follows the desktop's switch: off
// at the start, on when a screen reader turns it on (which turns on the
// desktop's setting too), off again when both say off, and on when the
// setting says on.
class SessionSwitchTest : public AccessibilityTest {
 protected:
  void Prepare(AccessibilityDesktop& desktop) const override {
    desktop.SetRootAddress("");
    desktop.SetStatus("IsEnabled", false);
  }
  std::vector<std::string> Settings(
      const std::string& runtime_dir) const override {
    return {"XDG_RUNTIME_DIR=" + runtime_dir};
  }
  bool Counted(const char* count) {
    return WaitUntil(
        [&] {
          return Probe(desktop(), {"count", "sphere"}) == count;
        },
        kSoonerThanAnyBusTimeout * 6);
  }
};

TEST_F(SessionSwitchTest, FollowsTheDesktopsAccessibilitySwitch) {
  desktop().SetStatus("ScreenReaderEnabled", true);
  EXPECT_TRUE(Counted("1\n")) << "not on the desktop once a reader said on";
  desktop().SetStatus("ScreenReaderEnabled", false);
  desktop().SetStatus("IsEnabled", false);
  EXPECT_TRUE(Counted("0\n")) << "still on the desktop, accessibility off";
  desktop().SetStatus("IsEnabled", true);
  EXPECT_TRUE(Counted("1\n")) << "not on the desktop once it said on again";
}

// A client's call sent wrong gets an answer, and one whose error quotes
// what it sent in part only: an object path as long as sd-bus takes, or
// longer (which sd-bus drops unread), an interface's name far longer than
// D-Bus allows.
struct WrongCall {
  const char* name;
  const char* kind;
  int size;
  const char* error;
  friend void PrintTo(const WrongCall& c, std::ostream* out) { *out << c.name; }
};

class WrongCallTest : public AccessibilityTest,
                      public testing::WithParamInterface<WrongCall> {};

TEST_P(WrongCallTest, GetsABoundedError) {
  constexpr std::size_t kLongestMessage = 200;
  const std::string answer = Probe(
      desktop(),
      {"ask", AppName(), GetParam().kind, std::to_string(GetParam().size)});
  const std::string prefix = std::string("error ") + GetParam().error + " ";
  ASSERT_TRUE(answer.starts_with(prefix)) << answer;
  EXPECT_LE(std::stoul(answer.substr(prefix.size())), kLongestMessage)
      << answer;
  // And the program goes on answering.
  EXPECT_NO_THROW(Tree());
}

INSTANTIATE_TEST_SUITE_P(
    Calls, WrongCallTest,
    testing::Values(WrongCall{"LongPath", "path", 60000,
                              "org.freedesktop.DBus.Error.UnknownObject"},
                    WrongCall{"PathLongerThanSdBusTakes", "path", 70000,
                              "org.freedesktop.DBus.Error.UnknownObject"},
                    WrongCall{"PropertyOfALongInterface", "get", 1000000,
                              "org.freedesktop.DBus.Error.UnknownProperty"},
                    WrongCall{"AllOfALongInterface", "getall", 1000000,
                              "org.freedesktop.DBus.Error.UnknownInterface"},
                    WrongCall{"SetOnALongInterface", "set", 1000000,
                              "org.freedesktop.DBus.Error.UnknownProperty"}),
    [](const auto& info) { return std::string(info.param.name); });

// NO_AT_BRIDGE=1: the program stays off the bus, while one started after
// it gets on.
class TurnedOffTest : public AccessibilityTest {
 protected:
  std::vector<std::string> Settings(const std::string&) const override {
    return {"NO_AT_BRIDGE=1"};
  }
};

TEST_F(TurnedOffTest, KeepsTheProgramOffTheBus) {
  ChildProcess other(OnDisplay(CommandFor(ProgramKind::kLinux),
                               sphere().server.DisplayName()));
  ASSERT_NO_THROW(Tree());
  EXPECT_EQ(Probe(desktop(), {"count", "sphere"}), "1\n");
  EXPECT_EQ(desktop().NamesOf(other.Pid()).size(), 1u);
  EXPECT_EQ(desktop().NamesOf(sphere().process.Pid()).size(), 0u);
}

}  // namespace
}  // namespace e2e
