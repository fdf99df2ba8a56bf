// The 32-bit and the 64-bit flavour together on a 64-bit machine: side by
// side, each in its own folder, which the other's installer leaves alone;
// and the 64-bit installer on a 32-bit machine.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "e2e/harness/child_process.h"
#include "e2e/harness/wine_support.h"
#include "e2e/harness/x_server.h"
#include "package/file_tree.h"
#include "package/pe_header.h"
#include "package/text_lines.h"
#include "package/windows_packages.h"

namespace package_test {
namespace {

namespace fs = std::filesystem;

// Checks how the two flavours' installers treat each other and a machine that is too narrow. A
// test packs the installers, makes a Wine machine and takes a trace of it, then runs installers
// and compares later traces with the earlier one. That comparison shows that a refusal changed
// nothing and that the uninstalls left nothing behind. Wine's processes must have ended before a
// trace is taken, or a late write could slip past it.
class WindowsFlavoursTest : public WindowsPackages {
 protected:
  // GTEST_SKIP returns at once, so the message names the first missing build. The refusal on
  // 32-bit Windows needs both builds too: it runs the 64-bit installer and reads its window with
  // the 32-bit helper.
  void SetUp() override {
    for (const Flavour& flavour : kFlavours) {
      if (!Built(flavour)) GTEST_SKIP() << NotBuilt(flavour);
    }
  }
};

TEST_F(WindowsFlavoursTest, BothInstallSideBySideEachInItsFolder) {
  const fs::path x86 = Pack(kX86, "NSIS");
  const fs::path x64 = Pack(kX64, "NSIS");
  ASSERT_FALSE(x86.empty() || x64.empty());
  // It has to be a 64-bit machine, since on a 32-bit one the 64-bit installer refuses to run.
  WineMachine& machine = Machine("win64", x64);
  const Place x86_place = PlaceOf(kX86, machine);
  const Place x64_place = PlaceOf(kX64, machine);
  const std::multiset<std::string> before = machine.Trace();
  // Neither installer takes the other's folder, and both refusals change
  // nothing.
  const auto expect_refused = [&](const Flavour& flavour,
                                  const fs::path& installer,
                                  const Place& others) {
    SCOPED_TRACE(std::string(flavour.arch) + " into " + others.dir);
    // Taken afresh at each call: the other flavour is installed by then, and its files would count
    // as differences from `before`.
    const std::multiset<std::string> was = machine.Trace();
    // NSIS takes all that follows /D= as the folder, so it stands last and without quotes, even
    // where the path has spaces.
    EXPECT_EQ(
        Exec(flavour, machine, SetupLine(installer, "/S /D=" + others.dir)), 2);
    ASSERT_TRUE(e2e::WaitForWineToEnd(machine.Prefix()));
    ExpectSameTrace(was, machine.Trace());
  };
  // An ASSERT inside a helper or lambda returns from that alone; the wrapper is what ends the
  // test.
  ASSERT_NO_FATAL_FAILURE(InstallSilently(kX86, machine, x86));
  ASSERT_NO_FATAL_FAILURE(expect_refused(kX64, x64, x86_place));
  ASSERT_NO_FATAL_FAILURE(InstallSilently(kX64, machine, x64));

  const auto expect_installed = [&](const Flavour& flavour) {
    SCOPED_TRACE(flavour.arch);
    const Place place = PlaceOf(flavour, machine);
    EXPECT_EQ(TreeOf(machine.Where(place.dir)), kInstalledFiles);
    // Both flavours install the same file names, so only the machine type in the header tells
    // whose program this is.
    EXPECT_EQ(ReadPeHeader(machine.Where(place.dir + "\\sphere.exe")),
              (PeHeader{flavour.machine, 0}));
    EXPECT_EQ(TreeOf(machine.Where(place.start_menu)),
              (std::set<std::string>{std::string(flavour.title) + ".lnk",
                                     "Uninstall.lnk"}));
    ExpectEntry(flavour, machine, place, InstalledIn(place.dir));
  };
  EXPECT_EQ(machine.SphereEntries(),
            (std::map<std::string, std::string>{{x86_place.key, kX86.title},
                                                {x64_place.key, kX64.title}}));
  expect_installed(kX86);
  expect_installed(kX64);

  // Each goes by its own uninstaller and leaves the other as it was.
  ASSERT_NO_FATAL_FAILURE(Uninstall(kX86, machine, x86_place));
  EXPECT_EQ(machine.SphereEntries(),
            (std::map<std::string, std::string>{{x64_place.key, kX64.title}}));
  EXPECT_FALSE(fs::exists(machine.Where(x86_place.dir)));
  EXPECT_FALSE(fs::exists(machine.Where(x86_place.start_menu)));
  expect_installed(kX64);

  // The mirror case: now the 64-bit flavour is installed and the 32-bit one is not. The call also
  // waits for Wine's session without a display to end, as a window opened in it would not reach
  // the server below.
  ASSERT_NO_FATAL_FAILURE(expect_refused(kX86, x86, x64_place));
  {
    // On its pages, the folder typed in is refused, and the page stays.
    const std::multiset<std::string> was = machine.Trace();
    e2e::XServer server;
    const std::string display = server.DisplayName();
    e2e::ChildProcess setup(machine.OnDisplay({x86.string()}, display));
    const std::string wizard = std::string(kX86.title) + " Setup";
    const auto press = [&](const std::string& button) {
      return AtButton(kX86, machine, display, wizard, button);
    };
    ASSERT_TRUE(press("Next >"));   // welcome
    ASSERT_TRUE(press("I Agree"));  // the licence
    // Waits for the folder page without pressing, so that the typing does not land on the page
    // before.
    ASSERT_TRUE(AtButton(kX86, machine, display, wizard, "Next >", false));
    ASSERT_TRUE(Type(kX86, machine, display, wizard, x64_place.dir));
    ASSERT_TRUE(press("Next >"));
    // The refusal has the wizard's own title, so its OK button is what tells it from the page.
    const std::optional<std::string> refused = press("OK");
    ASSERT_TRUE(refused);
    EXPECT_TRUE(HasLine(*refused, std::string("Static: ") + kX64.title +
                                      " is installed in " + x64_place.dir +
                                      ". Choose another folder for " +
                                      kX86.title + "."))
        << *refused;
    // Finding Cancel shows that the page is still up, and its text that the typed folder was kept.
    const std::optional<std::string> folder = press("Cancel");
    ASSERT_TRUE(folder);
    EXPECT_TRUE(HasLine(*folder, "Edit: " + x64_place.dir)) << *folder;
    ASSERT_TRUE(press("Yes"));  // to quit
    // Any exit code passes here; only a setup that does not end in time fails.
    EXPECT_TRUE(setup.WaitForExit(e2e::kExitTimeout)) << "setup did not end";
    ASSERT_TRUE(e2e::WaitForWineToEnd(machine.Prefix()));
    ExpectSameTrace(was, machine.Trace());
  }

  ASSERT_NO_FATAL_FAILURE(Uninstall(kX64, machine, x64_place));
  // Compared with the state before the first install, so leftovers of either flavour show.
  ExpectSameTrace(before, machine.Trace());
}

TEST_F(WindowsFlavoursTest, The64BitInstallerRefusesA32BitMachine) {
  const fs::path installer = Pack(kX64, "NSIS");
  ASSERT_FALSE(installer.empty());
  WineMachine& machine = Machine("win32", installer);
  const std::multiset<std::string> before = machine.Trace();

  const std::vector<std::string> silent = {installer.string(), "/S"};
  const Outcome refused = machine.RunToTheEnd(silent);
  // An outcome without a code fails as well: the installer must have ended by itself, with any
  // code but 0.
  EXPECT_TRUE(refused.exit_code.has_value() && *refused.exit_code != 0)
      << Describe(silent, refused);
  {
    // Shown, it says why (read by the 32-bit helper).
    e2e::XServer server;
    e2e::ChildProcess setup(
        machine.OnDisplay({installer.string()}, server.DisplayName()));
    // The title is the 64-bit installer's, while kX86 picks the helper, as a 64-bit one could not
    // run here.
    const std::optional<std::string> message =
        AtButton(kX86, machine, server.DisplayName(),
                 std::string(kX64.title) + " Setup", "OK");
    ASSERT_TRUE(message);
    EXPECT_TRUE(HasLine(*message, std::string("Static: ") + kX64.title +
                                      " needs 64-bit Windows. On this "
                                      "Windows, install the 32-bit Sphere."))
        << *message;
    const std::optional<int> code = setup.WaitForExit(e2e::kExitTimeout);
    EXPECT_TRUE(code.has_value() && *code != 0) << setup.Stderr();
    EXPECT_TRUE(e2e::WaitForWineToEnd(machine.Prefix()));
  }
  // One comparison covers both the silent and the shown refusal.
  ExpectSameTrace(before, machine.Trace());
}

}  // namespace
}  // namespace package_test
