// Another client destroys a window of ours that is not the form: the Draw
// button, the hidden leader of the window group, the error box or its OK
// button. The program asks nothing more of that window, goes on without it
// (Return still draws with the button gone, and dismisses the box with its
// button gone), and ends as it would have, having said nothing of it.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace e2e {
namespace {

enum class Victim { kDrawButton, kGroupLeader, kErrorBox, kErrorBoxOk };

struct DestroyedCase {
  const char* name;
  Victim victim;
  friend void PrintTo(const DestroyedCase& c, std::ostream* out) {
    *out << c.name;
  }
};

bool InTheErrorBox(Victim victim) {
  return victim == Victim::kErrorBox || victim == Victim::kErrorBoxOk;
}

class OutsideDestroyTest : public ProgramCaseTest<DestroyedCase> {
 protected:
  // The error box is the throwing program's, whose Draw brings it up.
  TestProgram Which() const override {
    return InTheErrorBox(TestCase().victim) ? TestProgram::kThrowing
                                            : TestProgram::kSphere;
  }

  // The only viewable window inside `window`.
  Window OnlyChild(Window window) {
    const std::vector<Window> children = sphere().x.Children(window);
    EXPECT_EQ(children.size(), 1u);
    return children.empty() ? None : children.front();
  }
};

TEST_P(OutsideDestroyTest, IsLeftAloneAndTheProgramEndsAsItWouldHave) {
  XSession& x = sphere().x;
  if (!InTheErrorBox(TestCase().victim)) {
    const Window victim = TestCase().victim == Victim::kDrawButton
                              ? OnlyChild(sphere().form)
                              : x.GroupLeader(sphere().form);
    ASSERT_NE(victim, None);
    x.Destroy(victim);
    x.PressKey(XK_Return);
    EXPECT_EQ(sphere().WaitForDrawingArea(DrawnArea()), "");
    x.RequestClose(sphere().form);
    EXPECT_EQ(sphere().process.WaitForExit(kDrawTimeout), 0);
    EXPECT_EQ(sphere().process.Stderr(), "");
    return;
  }
  const std::vector<Window> before = x.WindowsTitled("throwing_program");
  sphere().ClickDraw();
  const auto box = x.FindWindow("throwing_program", kWindowTimeout, before);
  ASSERT_TRUE(box) << "no error box; stderr: " << sphere().process.Stderr();
  if (TestCase().victim == Victim::kErrorBox) {
    x.Destroy(*box);
  } else {
    const Window ok = OnlyChild(*box);
    ASSERT_NE(ok, None);
    x.Destroy(ok);
    x.Focus(*box);
    x.PressKey(XK_Return);
  }
  // The box dismissed, the program fails as it does for its error.
  EXPECT_EQ(sphere().process.WaitForExit(kExitTimeout), 1);
  EXPECT_EQ(sphere().process.Stderr(), "The Draw command failed on purpose.\n");
}

INSTANTIATE_TEST_SUITE_P(
    Windows, OutsideDestroyTest,
    testing::Combine(
        testing::Values(kLinuxProgram, kArm64Program),
        testing::Values(DestroyedCase{"DrawButton", Victim::kDrawButton},
                        DestroyedCase{"GroupLeader", Victim::kGroupLeader},
                        DestroyedCase{"ErrorBox", Victim::kErrorBox},
                        DestroyedCase{"ErrorBoxOkButton",
                                      Victim::kErrorBoxOk})),
    ProgramCaseName());

}  // namespace
}  // namespace e2e
