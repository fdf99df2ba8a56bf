// On Windows the Draw button is a native BUTTON, which Windows itself shows
// to screen readers: its MSAA name is its caption. Wine gives the name, not
// the role nor the default action, so the name is what is tested; and only
// the 32-bit Wine gives it: the 64-bit one has no IAccessible for a button
// at all (E_NOINTERFACE, from CreateStdAccessibleObject too).
#include <gtest/gtest.h>

#include "e2e/e2e_support.h"

namespace e2e {
namespace {

using MsaaTest = ProgramTest;

TEST_P(MsaaTest, NamesTheDrawButtonByItsCaption) {
  ChildProcess reader(OnDisplay(CommandFor(Program(), TestProgram::kMsaaNames),
                                sphere().server.DisplayName()));
  ASSERT_EQ(reader.WaitForExit(kExitTimeout), 0) << reader.Stderr();
  EXPECT_EQ(Unix(reader.Stdout()), "Draw\n");
}

INSTANTIATE_TEST_SUITE_P(Programs, MsaaTest, testing::Values(kWineProgram),
                         ProgramCaseName());

}  // namespace
}  // namespace e2e
