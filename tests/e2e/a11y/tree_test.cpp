// The program as a screen reader sees it: the application, its frame
// "Form1" and the controls, with their roles, names, states and places; what
// lies under a point; the error box.
#include <sstream>
#include <string>
#include <vector>

#include "e2e/a11y/accessibility_test.h"
#include "e2e/harness/wait.h"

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
         Extents(Offset(kDrawButton, client), kDrawButton) +
         " actions=click:'Clicks the button'\n";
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

// A screen reader's user moving the focus to an object, with the form's
// window not active, with a window manager or none: a control that takes
// the focus gets it and its window becomes active; the rest answer false
// and nothing moves.
struct Grab {
  const char* name;
  const char* object;
  bool window_manager;
  bool moves;
  friend void PrintTo(const Grab& g, std::ostream* out) { *out << g.name; }
};

class GrabFocusTest : public AccessibilityTest,
                      public testing::WithParamInterface<Grab> {
 protected:
  bool WindowManager() const override { return GetParam().window_manager; }
};

TEST_P(GrabFocusTest, MovesTheFocusToAControlThatTakesIt) {
  FocusElsewhere();
  EXPECT_EQ(Objects(), FormTree(sphere().Client(), false));
  EXPECT_EQ(
      Probe(desktop(), {"grab", AppName(), GetParam().object}),
      std::string("answer ") + (GetParam().moves ? "true" : "false") + "\n");
  if (!GetParam().moves) {
    EXPECT_EQ(Objects(), FormTree(sphere().Client(), false));
    return;
  }
  std::string tree;
  EXPECT_TRUE(WaitUntil(
      [&] {
        tree = Objects();
        return tree == FormTree(sphere().Client(), true);
      },
      kDrawTimeout))
      << tree;
}

INSTANTIATE_TEST_SUITE_P(
    Objects, GrabFocusTest,
    testing::Values(Grab{"DrawButton", "Draw", false, true},
                    Grab{"DrawButtonUnderOpenbox", "Draw", true, true},
                    Grab{"DrawingArea", "", false, false},
                    Grab{"Frame", "Form1", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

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
// frame, its message a label, read once (the alert has no description),
// its OK button the default push button that its click action presses.
// Memory that ran out is told in words.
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
  EXPECT_NE(objects.find("  alert 'throwing_program' [active,"),
            std::string::npos)
      << objects;
  EXPECT_NE(objects.find("    label '" + message +
                         "' [enabled,multi-line,sensitive,showing,visible]"),
            std::string::npos)
      << objects;
  EXPECT_NE(objects.find("    push button 'OK' [enabled,focusable,focused,"
                         "is-default,sensitive,showing,visible]"),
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

// The error box's message read as a screen reader reads a label's text:
// by character, word, sentence and line, as GTK's label answers, and by
// paragraph.
struct TextQuery {
  const char* query;
  const char* answer;
};

class ErrorTextTest : public AccessibilityTest {
 protected:
  TestProgram Which() const override { return TestProgram::kThrowing; }
  bool PrintsNothing() const override { return false; }
};

TEST_F(ErrorTextTest, ReadsTheMessageByCharacterWordSentenceAndLine) {
  constexpr const char* kMessage = "The Draw command failed on purpose.";
  const std::string whole = std::string("'") + kMessage + "' 0-35";
  const std::vector<TextQuery> queries = {
      {"count", "35"},
      {"text:4:8", "'Draw'"},
      {"text:0:-1", "'The Draw command failed on purpose.'"},
      {"char:4", "68"},
      {"at:5:char", "'r' 5-6"},
      {"before:5:char", "'D' 4-5"},
      {"after:5:char", "'a' 6-7"},
      {"at:0:word-start", "'The ' 0-4"},
      {"before:0:word-start", "'' 0-0"},
      {"at:5:word-start", "'Draw ' 4-9"},
      {"before:5:word-start", "'The ' 0-4"},
      {"after:5:word-start", "'command ' 9-17"},
      {"at:30:word-start", "'purpose.' 27-35"},
      {"at:0:word-end", "'The' 0-3"},
      {"at:8:word-end", "' command' 8-16"},
      {"before:8:word-end", "' Draw' 3-8"},
      {"after:8:word-end", "' failed' 16-23"},
      {"at:5:sentence-start", whole.c_str()},
      {"after:5:sentence-start", "'' 35-35"},
      {"at:5:sentence-end", whole.c_str()},
      {"at:5:line-start", whole.c_str()},
      {"at:5:line-end", whole.c_str()},
      {"string:0:char", "'T' 0-1"},
      {"string:8:word", "'Draw ' 4-9"},
      {"string:8:sentence", whole.c_str()},
      {"string:8:line", whole.c_str()},
      {"string:8:paragraph", whole.c_str()},
  };
  sphere().ClickDraw();
  ASSERT_NO_THROW(Probe(desktop(), {"find", AppName(), "OK"}));
  std::vector<std::string> arguments{"text", AppName(), kMessage};
  std::vector<std::string> expected;
  for (const TextQuery& q : queries) {
    arguments.push_back(q.query);
    expected.push_back(std::string(q.query) + " " + q.answer);
  }
  std::vector<std::string> answers;
  std::istringstream in(Probe(desktop(), arguments));
  for (std::string line; std::getline(in, line);) {
    answers.push_back(arguments[answers.size() + 3] + " " + line);
  }
  EXPECT_EQ(answers, expected);
  EXPECT_EQ(Probe(desktop(), {"action", AppName(), "OK", "0"}),
            "answer true\n");
  EXPECT_EQ(sphere().process.WaitForExit(kExitTimeout), 1);
}

// The application's locale, as the environment names it, the program's
// setlocale(LC_..., "") would take it.
struct LocaleCase {
  const char* name;
  std::vector<std::string> settings;
  // The object's, then GetLocale's for messages, collation, character
  // types, money, numbers and times.
  std::vector<std::string> locales;
  friend void PrintTo(const LocaleCase& c, std::ostream* out) {
    *out << c.name;
  }
};

class LocaleTest : public AccessibilityTest,
                   public testing::WithParamInterface<LocaleCase> {
 protected:
  std::vector<std::string> Settings(const std::string&) const override {
    std::vector<std::string> settings = GetParam().settings;
    // The rest unset, whatever this process has.
    for (const char* variable :
         {"LC_ALL", "LC_MESSAGES", "LC_COLLATE", "LC_CTYPE", "LC_MONETARY",
          "LC_NUMERIC", "LC_TIME", "LANG"}) {
      const std::string prefix = std::string(variable) + "=";
      bool set = false;
      for (const std::string& s : settings) set = set || s.starts_with(prefix);
      if (!set) settings.push_back(prefix);
    }
    return settings;
  }
};

TEST_P(LocaleTest, IsTheOneTheEnvironmentNames) {
  std::vector<std::string> locales;
  std::istringstream in(Probe(desktop(), {"locale", AppName()}));
  for (std::string line; std::getline(in, line);) locales.push_back(line);
  EXPECT_EQ(locales, GetParam().locales);
}

std::vector<std::string> Everywhere(const std::string& locale) {
  return std::vector<std::string>(7, locale);
}

INSTANTIATE_TEST_SUITE_P(
    Environments, LocaleTest,
    testing::Values(
        LocaleCase{"None", {}, Everywhere("C")},
        LocaleCase{"Lang", {"LANG=C.UTF-8"}, Everywhere("C.UTF-8")},
        LocaleCase{"OneCategory",
                   {"LANG=C.UTF-8", "LC_TIME=POSIX"},
                   {"C.UTF-8", "C.UTF-8", "C.UTF-8", "C.UTF-8", "C.UTF-8",
                    "C.UTF-8", "POSIX"}},
        LocaleCase{"AllOverAll",
                   {"LANG=C.UTF-8", "LC_TIME=C.UTF-8", "LC_ALL=POSIX"},
                   Everywhere("POSIX")},
        LocaleCase{"NotInstalled", {"LANG=xx_XX.UTF-8"}, Everywhere("C")}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
