// The button's one action, "click": a click per call, answered before the
// click's work starts, so that a long Draw does not make a screen reader
// give up on the call; and the mouse and the keys still draw beside it.
#include <X11/keysym.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/a11y/accessibility_test.h"
#include "e2e/harness/wait.h"

namespace e2e {
namespace {

using ActionTest = AccessibilityTest;

TEST_F(ActionTest, ClickDrawsTheExactPicture) {
  EXPECT_EQ(Probe(desktop(), {"action", AppName(), "Draw", "0"}),
            "answer true\n");
  EXPECT_EQ(sphere().WaitForDrawingArea(DrawnArea()), "");
}

// A program whose Draw says when it runs, and may wait to be let go.
class CountedActionTest : public ClicksTest {
 protected:
  std::vector<std::string> Settings(
      const std::string& runtime_dir) const override {
    gate_ = runtime_dir + "/gate";
    return {"SPHERE_CLICK_GATE=" + gate_};
  }
  void OpenGate() { std::ofstream(gate_).put('\n'); }

  mutable std::string gate_;
};

TEST_F(CountedActionTest, ClicksOncePerCall) {
  OpenGate();
  for (int call = 1; call <= 3; ++call) {
    EXPECT_EQ(Probe(desktop(), {"action", AppName(), "Draw", "0"}),
              "answer true\n");
    // Once it has caught up, the program has run what it was asked.
    sphere().CatchUp();
    EXPECT_EQ(Clicks(), call);
  }
}

TEST_F(CountedActionTest, AnswersFalseAndDoesNothingForAnotherAction) {
  OpenGate();
  for (const char* index : {"1", "-1", "2147483647"}) {
    EXPECT_EQ(Probe(desktop(), {"action", AppName(), "Draw", index}),
              "answer false\n")
        << "action " << index;
  }
  sphere().CatchUp();
  EXPECT_EQ(Clicks(), 0);
}

TEST_F(CountedActionTest, AnswersBeforeASlowClickEnds) {
  // The click waits at the gate, which opens only once the call has its
  // answer: an answer sent after the click's work would never come.
  const auto probe = StartProbe(desktop(), {"action", AppName(), "Draw", "0"});
  const bool answered = WaitUntil(
      [&] { return probe->Stdout() == "answer true\n"; }, kDrawTimeout);
  const bool clicked = WaitUntil([&] { return Clicks() == 1; }, kDrawTimeout);
  OpenGate();
  EXPECT_TRUE(answered) << "no answer while the click ran; the probe said: "
                        << probe->Stdout() << probe->Stderr();
  EXPECT_TRUE(clicked) << "the click did not run";
}

// The mouse and the keys, as they draw without the bus.
enum class Input { kMouse, kSpace, kReturn };

class InputBesideTheBusTest : public AccessibilityTest,
                              public testing::WithParamInterface<Input> {};

TEST_P(InputBesideTheBusTest, StillDraws) {
  switch (GetParam()) {
    case Input::kMouse:
      sphere().ClickDraw();
      break;
    case Input::kSpace:
      sphere().x.PressKey(XK_space);
      break;
    case Input::kReturn:
      sphere().x.PressKey(XK_Return);
      break;
  }
  EXPECT_EQ(sphere().WaitForDrawingArea(DrawnArea()), "");
}

INSTANTIATE_TEST_SUITE_P(Inputs, InputBesideTheBusTest,
                         testing::Values(Input::kMouse, Input::kSpace,
                                         Input::kReturn),
                         [](const auto& info) {
                           switch (info.param) {
                             case Input::kMouse:
                               return std::string("Mouse");
                             case Input::kSpace:
                               return std::string("Space");
                             case Input::kReturn:
                               break;
                           }
                           return std::string("Return");
                         });

}  // namespace
}  // namespace e2e
