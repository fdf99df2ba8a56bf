// Closing the window. The input and the close request go out back to back,
// so the close arrives while the program is still busy with the input.
// A backdrop that never repaints lies under the window: what the window
// last showed stays on the screen after the program has ended, and tells
// what it drew.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "e2e/e2e_support.h"
#include "e2e/harness/comparison.h"

namespace e2e {
namespace {

enum class Input { kNone, kClickOnDraw, kSpace, kClickOnDrawingArea };

struct CloseCase {
  const char* name;
  Input input;
  bool draws;
  friend void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.name; }
};

class CloseTest : public SphereTest,
                  public testing::WithParamInterface<CloseCase> {
 protected:
  SphereOptions Options() const override {
    SphereOptions options;
    options.backdrop = true;
    return options;
  }
};

TEST_P(CloseTest, EndsWithExitCode0AfterHandlingWhatCameFirst) {
  const CloseCase& c = GetParam();
  const Rect area = sphere().DrawingArea();
  switch (c.input) {
    case Input::kNone:
      break;
    case Input::kClickOnDraw:
      sphere().ClickDraw();
      break;
    case Input::kSpace:
      sphere().x.PressKey(XK_space);
      break;
    case Input::kClickOnDrawingArea:
      sphere().x.Click(area.x + 250, area.y + 250);
      break;
  }
  sphere().x.RequestClose(sphere().form);

  EXPECT_EQ(sphere().process.WaitForExit(kDrawTimeout), 0);
  EXPECT_EQ(sphere().process.Stderr(), "");
  EXPECT_EQ(sphere().process.Stdout(), "");
  EXPECT_EQ(Compare(sphere().ReadScreen(area),
                    c.draws ? DrawnPicture()
                            : Image(area.width, area.height, kBackground)),
            "");
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, CloseTest,
    testing::Values(CloseCase{"Idle", Input::kNone, false},
                    CloseCase{"WhileDrawingAfterAClick", Input::kClickOnDraw,
                              true},
                    CloseCase{"WhileDrawingAfterSpace", Input::kSpace, true},
                    CloseCase{"AfterAClickOnTheDrawingArea",
                              Input::kClickOnDrawingArea, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The window manager's close request; or another client destroying the
// form's window (xdotool's windowclose does), where the program must end
// as a close would instead of living on without a window.
enum class Ending { kCloseRequest, kDestroyed };

// What the program does when the ending comes: nothing, nothing after a
// Draw, or still the Draw of a click just before, its points going to a
// window the server no longer has.
enum class Before { kNothing, kDraw, kClickOnDraw };

struct StateCase {
  const char* name;
  Before before;
  Ending ending;
};

using CloseRequestTest = ProgramCaseTest<StateCase>;

TEST_P(CloseRequestTest, EndsTheProgramWithExitCode0) {
  switch (TestCase().before) {
    case Before::kNothing:
      break;
    case Before::kDraw:
      sphere().ClickDraw();
      ASSERT_EQ(sphere().WaitForDrawingArea(DrawnArea()), "");
      break;
    case Before::kClickOnDraw:
      sphere().ClickDraw();
      break;
  }
  if (TestCase().ending == Ending::kCloseRequest) {
    sphere().RequestClose();
  } else {
    sphere().x.Destroy(sphere().form);
  }
  EXPECT_EQ(sphere().process.WaitForExit(kExitTimeout), 0);
  EXPECT_EQ(sphere().process.Stderr(), "");
  EXPECT_EQ(sphere().process.Stdout(), "");
}

INSTANTIATE_TEST_SUITE_P(
    States, CloseRequestTest,
    testing::Combine(EveryProgram(),
                     testing::Values(StateCase{"Idle", Before::kNothing,
                                               Ending::kCloseRequest},
                                     StateCase{"AfterDraw", Before::kDraw,
                                               Ending::kCloseRequest})),
    ProgramCaseName());
// Only the X11 programs: under Wine, what that does is Wine's.
INSTANTIATE_TEST_SUITE_P(
    Destroyed, CloseRequestTest,
    testing::Combine(
        testing::Values(kLinuxProgram, kArm64Program),
        testing::Values(StateCase{"FormDestroyed", Before::kNothing,
                                  Ending::kDestroyed},
                        StateCase{"FormDestroyedAfterDraw", Before::kDraw,
                                  Ending::kDestroyed},
                        StateCase{"FormDestroyedWhileDrawing",
                                  Before::kClickOnDraw, Ending::kDestroyed})),
    ProgramCaseName());

}  // namespace
}  // namespace e2e
