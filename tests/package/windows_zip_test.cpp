// The Windows builds' zips: the stripped program with its licence and a
// readme, which tells where the installer puts it and how a script runs
// the installer and the uninstaller.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "package/file_tree.h"
#include "package/pe_header.h"
#include "package/read_file.h"
#include "package/run.h"
#include "package/text_lines.h"
#include "package/windows_packages.h"

namespace package_test {
namespace {

namespace fs = std::filesystem;

class WindowsZipTest : public WindowsFlavourTest {};

TEST_P(WindowsZipTest, HoldsTheStrippedProgramItsLicenceAndAReadme) {
  const fs::path zip = Pack(flavour_, "ZIP");
  ASSERT_FALSE(zip.empty());
  const fs::path unpacked = scratch_.path() / "unpacked";
  fs::create_directory(unpacked);
  const std::vector<std::string> unzip = {
      SPHERE_CMAKE, "-E",  "chdir", unpacked.string(), SPHERE_CMAKE,
      "-E",         "tar", "xf",    zip.string()};
  const Outcome unzipped = RunCommand(unzip);
  ASSERT_EQ(unzipped.exit_code, 0) << Describe(unzip, unzipped);

  const std::string name = PackageName(flavour_);
  const std::string top = name + "/";
  EXPECT_EQ(TreeOf(unpacked),
            (std::set<std::string>{name, top + "LICENSE.txt",
                                   top + "README.txt", top + "sphere.exe"}));
  EXPECT_EQ(ReadPeHeader(unpacked / top / "sphere.exe"),
            (PeHeader{flavour_.machine, 0}));
  EXPECT_EQ(ReadFile(unpacked / top / "LICENSE.txt"),
            WithWindowsLineEnds(ReadFile(SPHERE_SOURCE_DIR "/LICENSE")));
  const std::string readme = ReadFile(unpacked / top / "README.txt");
  EXPECT_TRUE(readme.starts_with("Sphere " SPHERE_VERSION " for Windows (" +
                                 std::string(flavour_.arch) + ")\r\n"))
      << readme;
  EXPECT_EQ(LinesWithoutCrLf(readme), std::vector<int>()) << readme;
  // Where the installer puts it on 64-bit Windows, which a 32-bit program
  // sees as Program Files (x86); and what a script may pass and get back.
  const char* folder = flavour_.machine == kMachineI386
                           ? "Program Files (x86)\\Sphere"
                           : "Program Files\\Sphere";
  for (const std::string told : {folder, "/S", "/D=FOLDER", "/ALLOWDOWNGRADE",
                                 "QuietUninstallString", "1605", "1638"}) {
    EXPECT_NE(readme.find(told), std::string::npos) << told << " in\n"
                                                    << readme;
  }
}

INSTANTIATE_TEST_SUITE_P(Flavours, WindowsZipTest, testing::ValuesIn(kFlavours),
                         FlavourName);

}  // namespace
}  // namespace package_test
