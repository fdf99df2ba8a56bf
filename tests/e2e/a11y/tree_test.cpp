// The program as a screen reader sees it: the application, its frame
// "Form1" and the controls, with their roles, names, states and places; what
// lies under a point; the error box.
#include <string>
#include <vector>

#include "e2e/a11y/accessibility_test.h"

namespace e2e {
namespace {

std::string Extents(const Rect& screen, const Rect& window) {
  const auto rect = [](const Rect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + "," +
           std::to_string(r.width) + "," + std::to_string(r.height);
  };
  return " screen=" + rect(screen) + " window=" + rect(window);
}

Rect Offset(const Rect& r, const Rect& by) {
  return {by.x + r.x, by.y + r.y, r.width, r.height};
}

// The tree of the program's form whose client area is at `client`.
std::string FormTree(const Rect& client, bool active) {
  const Rect whole{0, 0, client.width, client.height};
  return std::string("application 'sphere' []\n") + "  frame 'Form1' [" +
         (active ? "active," : "") +
         "enabled,resizable,sensitive,showing,visible]" +
         Extents(client, whole) + "\n" +
         "    drawing area '' [enabled,sensitive,showing,visible]" +
         Extents(Offset(kDrawingArea, client), kDrawingArea) + "\n" +
         "    push button 'Draw' [enabled,focusable," +
         (active ? "focused," : "") + "sensitive,showing,visible]" +
         Extents(Offset(kDrawButton, client), kDrawButton) + " actions=click\n";
}

using TreeTest = AccessibilityTest;

TEST_F(TreeTest, ShowsTheFormAndItsControlsWithTheirRolesStatesAndPlaces) {
  EXPECT_EQ(Objects(), FormTree(sphere().Client(), true));
}

TEST_F(TreeTest, LinksEachObjectToItsParentsUpToTheDesktop) {
  EXPECT_EQ(LinesStartingWith(Tree(), "push button 'Draw' < "),
            std::vector<std::string>{
                "frame 'Form1' < application 'sphere' < desktop frame 'main'"});
  EXPECT_EQ(
      LinesStartingWith(Tree(), "frame 'Form1' < "),
      std::vector<std::string>{"application 'sphere' < desktop frame 'main'"});
}

TEST_F(TreeTest, NamesTheToolkit) {
  EXPECT_EQ(LinesStartingWith(Tree(), "toolkit "),
            std::vector<std::string>{"sphere_platform " SPHERE_VERSION});
}

TEST_F(TreeTest, FollowsTheFocusAwayAndBack) {
  FocusElsewhere();
  EXPECT_EQ(Objects(), FormTree(sphere().Client(), false));
  sphere().x.Focus(sphere().form);
  EXPECT_EQ(Objects(), FormTree(sphere().Client(), true));
}

// Where the window is, with a window manager's frame around it or none.
class MovedTreeTest : public AccessibilityTest,
                      public testing::WithParamInterface<bool> {
 protected:
  bool WindowManager() const override { return GetParam(); }
};

TEST_P(MovedTreeTest, GivesTheWindowsRealPlaceAfterAMove) {
  EXPECT_EQ(Objects(), FormTree(sphere().Client(), true));
  sphere().x.Move(sphere().form, 100, 250);
  const Rect moved = sphere().Client();
  ASSERT_EQ(moved.x, 100);
  EXPECT_EQ(Objects(), FormTree(moved, true));
}

INSTANTIATE_TEST_SUITE_P(Desktops, MovedTreeTest, testing::Values(false, true),
                         [](const auto& info) {
                           return std::string(info.param ? "Openbox"
                                                         : "NoWindowManager");
                         });

// What lies under a point of the screen, as the form finds it.
struct Point {
  const char* name;
  int x, y;  // in the client area
  const char* found;
  friend void PrintTo(const Point& p, std::ostream* out) { *out << p.name; }
};

class HitTest : public AccessibilityTest,
                public testing::WithParamInterface<Point> {};

TEST_P(HitTest, FindsTheControlUnderThePoint) {
  const Rect client = sphere().Client();
  const Point& p = GetParam();
  EXPECT_EQ(Probe(desktop(), {"at", "sphere", std::to_string(client.x + p.x),
                              std::to_string(client.y + p.y)}),
            std::string(p.found) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Points, HitTest,
    testing::Values(Point{"DrawButtonsMiddle", 528 + 53, 8 + 20,
                          "push button 'Draw'"},
                    Point{"DrawButtonsTopLeft", 528, 8, "push button 'Draw'"},
                    Point{"JustRightOfTheButton", 528 + 107, 8 + 20, "nothing"},
                    Point{"DrawingArea", 250, 250, "drawing area ''"},
                    Point{"BareForm", 600, 300, "nothing"},
                    Point{"OutsideTheWindow", -5, 20, "nothing"}),
    [](const auto& info) { return std::string(info.param.name); });

// The error box the throwing program's Draw brings up: an alert beside the
// frame, its message its description and its label, its OK button a push
// button that its click action presses. Memory that ran out is told in
// words.
struct ErrorCase {
  const char* name;
  std::vector<std::string> environment;
  const char* message;
};

class ErrorBoxTreeTest : public AccessibilityTest,
                         public testing::WithParamInterface<ErrorCase> {
 protected:
  TestProgram Which() const override { return TestProgram::kThrowing; }
  bool PrintsNothing() const override { return false; }
  std::vector<std::string> Settings(const std::string&) const override {
    return GetParam().environment;
  }
};

TEST_P(ErrorBoxTreeTest, ShowsTheAlertWithItsMessageAndItsOkButton) {
  sphere().ClickDraw();
  const std::string message = GetParam().message;
  ASSERT_NO_THROW(Probe(desktop(), {"find", AppName(), "OK"}));
  const std::string objects = Objects();
  const std::string alert =
      "  alert 'throwing_program' description='" + message + "' [active,";
  EXPECT_NE(objects.find(alert), std::string::npos) << objects;
  EXPECT_NE(objects.find("    label '" + message + "' ["), std::string::npos)
      << objects;
  EXPECT_NE(objects.find("    push button 'OK' [enabled,focusable,focused,"),
            std::string::npos)
      << objects;
  // The frame behind it is no longer active.
  EXPECT_NE(objects.find("  frame 'Form1' [enabled,"), std::string::npos)
      << objects;

  EXPECT_EQ(Probe(desktop(), {"action", AppName(), "OK", "0"}),
            "answer true\n");
  EXPECT_EQ(sphere().process.WaitForExit(kExitTimeout), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, ErrorBoxTreeTest,
    testing::Values(
        ErrorCase{"FailedOnPurpose", {}, "The Draw command failed on purpose."},
        ErrorCase{"OutOfMemory",
                  {"THROWING_PROGRAM_OUT_OF_MEMORY=1"},
                  "out of memory"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
