// Started with standard streams closed, as a desktop's launcher or a
// service manager may start it: the first files the program and its
// libraries open would take their numbers, and what fontconfig writes to
// stderr would go there. It starts, draws the picture exactly and closes
// as ever.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace e2e {
namespace {

struct StreamsCase {
  const char* name;
  const char* redirections;  // as a shell writes them
  friend void PrintTo(const StreamsCase& c, std::ostream* out) {
    *out << c.redirections;
  }
};

class ClosedStreamsTest : public ProgramCaseTest<StreamsCase> {
 protected:
  // A configuration fontconfig warns of on stderr.
  std::vector<std::string> Environment() const override {
    return {"FONTCONFIG_FILE=/dev/null"};
  }
  Command Launcher(Command command) const override {
    command.argv.insert(
        command.argv.begin(),
        {"/bin/sh", "-c", std::string("exec \"$@\" ") + TestCase().redirections,
         "sh"});
    return command;
  }
};

TEST_P(ClosedStreamsTest, StartsDrawsExactlyAndCloses) {
  ExpectStoredWindow(sphere());
  sphere().ClickDraw();
  EXPECT_EQ(sphere().WaitForDrawingArea(DrawnArea()), "");
}

INSTANTIATE_TEST_SUITE_P(
    Streams, ClosedStreamsTest,
    testing::Combine(testing::Values(kLinuxProgram, kArm64Program),
                     testing::Values(StreamsCase{"NoStderr", "2>&-"},
                                     StreamsCase{"NoStandardStreams",
                                                 "<&- >&- 2>&-"})),
    ProgramCaseName());

}  // namespace
}  // namespace e2e
