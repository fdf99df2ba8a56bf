// An error that an event handler throws and nobody catches: the program
// reports it as it does a start-up failure, in an error box under its
// title and in the same line on stderr, and exits with code 1 once the box
// is dismissed. Under Wine that means carrying it out past user32. Memory
// that ran out is told in words, not by the standard library's type name.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace e2e {
namespace {

struct ThrownCase {
  const char* name;
  std::vector<std::string> environment;
  const char* line;
  friend void PrintTo(const ThrownCase& c, std::ostream* out) {
    *out << c.name;
  }
};

class HandlerErrorTest : public ProgramCaseTest<ThrownCase> {
 protected:
  TestProgram Which() const override { return TestProgram::kThrowing; }
  std::vector<std::string> Environment() const override {
    return TestCase().environment;
  }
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
  EXPECT_EQ(Unix(sphere().process.Stderr()), std::string(TestCase().line));
}

INSTANTIATE_TEST_SUITE_P(
    Programs, HandlerErrorTest,
    testing::Combine(
        // The error box of the Wayland program: wayland_test.cpp.
        XPrograms(),
        testing::Values(ThrownCase{"FailedOnPurpose",
                                   {},
                                   "The Draw command failed on purpose.\n"},
                        ThrownCase{"OutOfMemory",
                                   {"THROWING_PROGRAM_OUT_OF_MEMORY=1"},
                                   "out of memory\n"})),
    ProgramCaseName());

}  // namespace
}  // namespace e2e
