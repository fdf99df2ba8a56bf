// The names the program goes by, which the window manager, the session
// and screen readers are given.

#include "posix/program_identity.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ProgramIdentity, DerivesClassAndTitleFromTheFileName) {
  struct Case {
    std::string file, res_class, title;
  };
  const Case cases[] = {
      {"sphere", "Sphere", "sphere"},
      {"sphere.bin", "Sphere.bin", "sphere"},
      {"my.tool.x", "My.tool.x", "my.tool"},
      {".hidden", ".hidden", ".hidden"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::posix::ClassNameOf(c.file), c.res_class) << c.file;
    EXPECT_EQ(platform::posix::TitleOf(c.file), c.title) << c.file;
  }
}

TEST(ProgramIdentity, NamesThisExecutable) {
  EXPECT_EQ(platform::posix::ThisProgram().res_name, "posix_test");
  EXPECT_EQ(platform::posix::ThisProgram().res_class, "Posix_test");
  EXPECT_FALSE(platform::posix::ThisProgram().host.empty());
}

}  // namespace
