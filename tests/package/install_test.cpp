// `cmake --install` of this build into a scratch prefix: the desktop
// layout, and nothing else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "package/desktop_layout.h"
#include "package/run.h"
#include "package/scratch_dir.h"

namespace package_test {
namespace {

TEST(InstallTest, PutsTheProgramItsDesktopEntryAndItsIconsUnderThePrefix) {
  const ScratchDir prefix;
  const std::vector<std::string> install = {SPHERE_CMAKE, "--install",
                                            SPHERE_BUILD_DIR, "--prefix",
                                            prefix.path().string()};
  const Outcome installed = RunCommand(install);
  ASSERT_EQ(installed.exit_code, 0) << Describe(install, installed);
  ExpectDesktopLayout(prefix.path());
}

}  // namespace
}  // namespace package_test
