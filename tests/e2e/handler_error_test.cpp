// An error that an event handler throws and nobody catches: the program
// reports it as it does a start-up failure, in an error box under its
// title and in the same line on stderr, and exits with code 1 once the box
// is dismissed. Under Wine that means carrying it out past user32.
#include <gtest/gtest.h>

#include "e2e/e2e_support.h"

namespace e2e {
namespace {

class HandlerErrorTest : public ProgramTest {
 protected:
  TestProgram Which() const override { return TestProgram::kThrowing; }
};

TEST_P(HandlerErrorTest, IsReportedInABoxAndOnStderrAndEndsTheProgram) {
  // Under Wine the application window is titled so as well.
  const std::vector<Window> before =
      sphere().x.WindowsTitled("throwing_program");
  sphere().ClickDraw();
  const auto box =
      sphere().x.FindWindow("throwing_program", kWindowTimeout, before);
  ASSERT_TRUE(box) << "no error box; stderr: " << sphere().process.Stderr();
  Dismiss(sphere().x, *box, Dismissal::kReturn);
  EXPECT_EQ(sphere().process.WaitForExit(kExitTimeout), 1);
  EXPECT_EQ(Unix(sphere().process.Stderr()),
            "The Draw command failed on purpose.\n");
}

INSTANTIATE_TEST_SUITE_P(Programs, HandlerErrorTest, EveryProgram(),
                         ProgramCaseName());

}  // namespace
}  // namespace e2e
