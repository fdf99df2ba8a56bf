// The Windows uninstallers as a deployment tool runs them, by the strings
// of their Add or Remove Programs entries, and as a user does, through
// their pages: refused while the program runs, and removing only what is
// installed where they run; each says how it ended in its exit code.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "e2e/harness/child_process.h"
#include "e2e/harness/sphere_program.h"
#include "e2e/harness/wine_support.h"
#include "e2e/harness/x_server.h"
#include "package/file_tree.h"
#include "package/text_lines.h"
#include "package/windows_packages.h"

namespace package_test {
namespace {

namespace fs = std::filesystem;

class WindowsUninstallTest : public WindowsFlavourTest {};

TEST_P(WindowsUninstallTest, ARunningProgramStaysInstalledUntilItIsClosed) {
  ASSERT_NO_FATAL_FAILURE(InstallOnANewMachine(flavour_));
  WineMachine& machine = *machine_;
  // What a refused install or uninstall must leave as it is.
  const auto state = [&] {
    return std::pair(TreeOf(machine.Where(place_.dir)),
                     machine.Values(place_.key));
  };
  const auto installed_state = state();

  {
    e2e::SphereProgram sphere({machine.Command({place_.dir + "\\sphere.exe"}),
                               e2e::EnvironmentWith({})});

    // Silently, the installer over it and the entry's uninstaller are
    // refused.
    EXPECT_EQ(Exec(flavour_, machine, SetupLine(installer_)), 2);
    EXPECT_EQ(Exec(flavour_, machine, UninstallString(machine, place_)), 2);
    EXPECT_EQ(state(), installed_state);

    // Through its pages, from the entry: the uninstaller asks for the
    // program to be closed, and goes on once it is.
    const std::string display = sphere.server.DisplayName();
    e2e::ChildProcess entry(machine.OnDisplay(
        ExecCommand(flavour_, UninstallString(machine, place_, false)),
        display));
    const std::string wizard = std::string(flavour_.title) + " Uninstall";
    ASSERT_TRUE(AtButton(flavour_, machine, display, wizard, "Uninstall"));
    const std::optional<std::string> prompt =
        AtButton(flavour_, machine, display, wizard, "Retry", false);
    ASSERT_TRUE(prompt);
    EXPECT_TRUE(HasLine(*prompt, std::string("Static: ") + flavour_.title +
                                     " is running. Close it, then click "
                                     "Retry."))
        << *prompt;
    EXPECT_EQ(state(), installed_state);
    sphere.x.RequestClose(sphere.form);
    EXPECT_EQ(sphere.process.WaitForExit(e2e::kExitTimeout), 0)
        << "stderr: " << sphere.process.Stderr();
    ASSERT_TRUE(AtButton(flavour_, machine, display, wizard, "Retry"));
    const std::optional<std::string> done =
        AtButton(flavour_, machine, display, wizard, "Close");
    ASSERT_TRUE(done);
    EXPECT_TRUE(HasLine(*done, "Static: Uninstall was completed successfully."))
        << *done;
    EXPECT_TRUE(entry.WaitForExit(e2e::kExitTimeout))
        << "the uninstaller did not end";
    EXPECT_EQ(ExitCodeIn(entry.Stdout()), 0) << entry.Stderr();
    EXPECT_EQ(machine.Values(place_.key), RegistryValues()) << "the entry";
    EXPECT_TRUE(e2e::WaitForWineToEnd(machine.Prefix()))
        << "the uninstaller did not end";
  }
  ExpectSameTrace(before_, machine.Trace());
}

TEST_P(WindowsUninstallTest, RemovesOnlyWhatIsInstalledWhereItRuns) {
  ASSERT_NO_FATAL_FAILURE(InstallOnANewMachine(flavour_));
  WineMachine& machine = *machine_;
  const RegistryValues entry = machine.Values(place_.key);
  const std::set<std::string> shortcuts =
      TreeOf(machine.Where(place_.start_menu));

  // A second copy, in another folder, as an installer of old left one
  // under the one entry: its uninstaller removes it, and leaves the entry
  // and the shortcuts, which are the installed copy's.
  const std::string copy = "C:\\Sphere Copy";
  fs::copy(machine.Where(place_.dir), machine.Where(copy),
           fs::copy_options::recursive);
  EXPECT_EQ(
      Exec(flavour_, machine, "\"" + copy + "\\Uninstall.exe\" /S _?=" + copy),
      0);
  ASSERT_TRUE(e2e::WaitForWineToEnd(machine.Prefix()));
  EXPECT_FALSE(fs::exists(machine.Where(copy)));
  EXPECT_EQ(machine.Values(place_.key), entry);
  EXPECT_EQ(TreeOf(machine.Where(place_.start_menu)), shortcuts);

  // Two uninstalls at once, as two tools could start them: one removes it,
  // the other then finds it is not installed.
  const fs::path kept = scratch_.path() / "Uninstall.exe";
  fs::copy_file(machine.Where(place_.dir + "\\Uninstall.exe"), kept);
  {
    const e2e::Command uninstall = {
        machine.Command(
            ExecCommand(flavour_, UninstallString(machine, place_))),
        e2e::EnvironmentWith({})};
    e2e::ChildProcess first(uninstall);
    e2e::ChildProcess second(uninstall);
    EXPECT_TRUE(first.WaitForExit(e2e::kExitTimeout)) << "did not end";
    EXPECT_TRUE(second.WaitForExit(e2e::kExitTimeout)) << "did not end";
    EXPECT_EQ((std::multiset<std::optional<long>>{ExitCodeIn(first.Stdout()),
                                                  ExitCodeIn(second.Stdout())}),
              (std::multiset<std::optional<long>>{0, 1605}))
        << first.Stderr() << second.Stderr();
  }
  ASSERT_TRUE(e2e::WaitForWineToEnd(machine.Prefix()));
  ExpectSameTrace(before_, machine.Trace());

  // Where nothing is installed, an uninstaller says so, silently with a
  // code of its own, and removes nothing.
  const std::string nowhere = "\"" + OnDriveZ(kept) + "\" /S _?=" + place_.dir;
  EXPECT_EQ(Exec(flavour_, machine, nowhere), 1605);
  ASSERT_TRUE(e2e::WaitForWineToEnd(machine.Prefix()));
  {
    e2e::XServer server;
    e2e::ChildProcess shown(machine.OnDisplay(
        ExecCommand(flavour_, "\"" + OnDriveZ(kept) + "\" _?=" + place_.dir),
        server.DisplayName()));
    const std::optional<std::string> message =
        AtButton(flavour_, machine, server.DisplayName(),
                 std::string(flavour_.title) + " Uninstall", "OK");
    ASSERT_TRUE(message);
    EXPECT_TRUE(HasLine(*message, std::string("Static: ") + flavour_.title +
                                      " is not installed in " + place_.dir +
                                      "."))
        << *message;
    EXPECT_TRUE(shown.WaitForExit(e2e::kExitTimeout)) << "did not end";
    EXPECT_EQ(ExitCodeIn(shown.Stdout()), 1605) << shown.Stderr();
  }
  ASSERT_TRUE(e2e::WaitForWineToEnd(machine.Prefix()));
  ExpectSameTrace(before_, machine.Trace());
}

INSTANTIATE_TEST_SUITE_P(Flavours, WindowsUninstallTest,
                         testing::ValuesIn(kFlavours), FlavourName);

}  // namespace
}  // namespace package_test
