// `cmake --install` of this build into a scratch prefix, named usr as a
// distribution's is: the desktop layout, and nothing else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "package/desktop_layout.h"
#include "package/run.h"
#include "package/scratch_dir.h"

namespace package_test {
namespace {

TEST(InstallTest, PutsTheDesktopLayoutUnderThePrefix) {
  const ScratchDir root;
  const std::filesystem::path prefix = root.path() / "usr";
  const std::vector<std::string> install = {
      SPHERE_CMAKE, "--install", SPHERE_BUILD_DIR, "--prefix", prefix.string()};
  const Outcome installed = RunCommand(install);
  ASSERT_EQ(installed.exit_code, 0) << Describe(install, installed);
  ExpectDesktopLayout(prefix);
}

}  // namespace
}  // namespace package_test
