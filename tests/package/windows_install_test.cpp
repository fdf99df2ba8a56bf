// The Windows installers as a user and a deployment tool meet them under
// Wine, on scratch prefixes as Windows machines of the flavour's width:
// installed silently and through their pages, the program started from its
// Start-menu shortcut and from the Finish page, installed again, upgraded
// and downgraded; every uninstall, as a deployment tool runs it, leaving
// nothing behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "e2e/harness/child_process.h"
#include "e2e/harness/picture.h"
#include "e2e/harness/sphere_program.h"
#include "e2e/harness/wine_support.h"
#include "e2e/harness/x_server.h"
#include "e2e/harness/x_session.h"
#include "package/file_tree.h"
#include "package/pe_header.h"
#include "package/read_file.h"
#include "package/text_lines.h"
#include "package/windows_packages.h"

namespace package_test {
namespace {

namespace fs = std::filesystem;

class WindowsInstallTest : public WindowsFlavourTest {
 protected:
  // The program where it is installed, as the shortcut and the Finish page
  // start it.
  std::string ProgramCommandLine(const Place& place) const {
    return "\"" + place.dir + "\\sphere.exe\"";
  }
  std::set<std::string> Shortcuts() const {
    return {std::string(flavour_.title) + ".lnk", "Uninstall.lnk"};
  }
};

TEST_P(WindowsInstallTest, InstallsStartsFromTheStartMenuAndUninstalls) {
  ASSERT_NO_FATAL_FAILURE(InstallOnANewMachine(flavour_));
  WineMachine& machine = *machine_;
  const fs::path dir = machine.Where(place_.dir);
  EXPECT_EQ(TreeOf(dir), kInstalledFiles);
  EXPECT_EQ(ReadPeHeader(dir / "sphere.exe"), (PeHeader{flavour_.machine, 0}));
  EXPECT_EQ(LinesWithoutCrLf(ReadFile(dir / "README.txt")), std::vector<int>());
  EXPECT_EQ(TreeOf(machine.Where(place_.start_menu)), Shortcuts());
  EXPECT_EQ(machine.SphereEntries(),
            (std::map<std::string, std::string>{{place_.key, flavour_.title}}));
  ExpectEntry(flavour_, machine, place_, InstalledIn(place_.dir));

  // What Explorer's Properties show of each file.
  EXPECT_EQ(VersionInfo(flavour_, machine, place_.dir + "\\sphere.exe"),
            ProgramVersionInfo(flavour_, version_));
  EXPECT_EQ(VersionInfo(flavour_, machine, place_.dir + "\\Uninstall.exe"),
            SetupVersionInfo(flavour_, version_, "Uninstall"));
  EXPECT_EQ(VersionInfo(flavour_, machine, OnDriveZ(installer_)),
            SetupVersionInfo(flavour_, version_, "Setup"));

  {
    // As a click on the shortcut starts it; `start /wait` ends with it.
    e2e::SphereProgram sphere(
        {machine.Command(
             {"start", "/wait", "/unix",
              machine.Where(place_.start_menu + "\\" + flavour_.title + ".lnk")
                  .string()}),
         e2e::EnvironmentWith({})});
    const std::optional<platform::TColor> background =
        e2e::WaitForPaintedBackground(sphere);
    ASSERT_TRUE(background) << "the form never showed its background";
    EXPECT_EQ(
        CommandLineOf(flavour_, machine, sphere.server.DisplayName(), "Form1"),
        ProgramCommandLine(place_));
    sphere.ClickDraw();
    EXPECT_EQ(sphere.WaitForDrawingArea(e2e::DrawnPicture(*background)), "");
    sphere.x.RequestClose(sphere.form);
    EXPECT_EQ(sphere.process.WaitForExit(e2e::kExitTimeout), 0)
        << "stderr: " << sphere.process.Stderr();
  }
  ASSERT_TRUE(e2e::WaitForWineToEnd(machine.Prefix()));

  ASSERT_NO_FATAL_FAILURE(Uninstall(flavour_, machine, place_));
  ExpectSameTrace(before_, machine.Trace());
}

TEST_P(WindowsInstallTest, InstallsThroughItsPagesAndAgainElsewhereInTheMenu) {
  const fs::path installer = Pack(flavour_, "NSIS");
  ASSERT_FALSE(installer.empty());
  WineMachine& machine = Machine(flavour_.wine_arch, installer);
  const std::multiset<std::string> before = machine.Trace();
  const Place place = PlaceOf(flavour_, machine);

  e2e::XServer server;
  e2e::XSession x(server.DisplayName());
  const std::string display = server.DisplayName();
  const std::string wizard = std::string(flavour_.title) + " Setup";
  const auto page = [&](const std::string& button, bool press = true) {
    return AtButton(flavour_, machine, display, wizard, button, press);
  };
  // Through the pages, which offer the Start-menu folder `offered`, where
  // `chosen` is typed in unless empty; the Finish page starts the program,
  // which is closed again.
  const auto install = [&](const std::string& offered,
                           const std::string& chosen) {
    e2e::ChildProcess setup(machine.OnDisplay({installer.string()}, display));
    ASSERT_TRUE(page("Next >"));   // welcome
    ASSERT_TRUE(page("I Agree"));  // the licence
    const std::optional<std::string> folder = page("Next >");
    ASSERT_TRUE(folder);
    EXPECT_TRUE(HasLine(*folder, "Edit: " + place.dir)) << *folder;
    // The line at the foot of the pages.
    EXPECT_TRUE(HasLine(*folder, std::string("Static: ") + flavour_.title +
                                     " " + version_ + " Setup"))
        << *folder;
    const std::optional<std::string> start_menu = page("Install", false);
    ASSERT_TRUE(start_menu);
    EXPECT_TRUE(HasLine(*start_menu, "Edit: " + offered)) << *start_menu;
    if (!chosen.empty()) {
      ASSERT_TRUE(Type(flavour_, machine, display, wizard, chosen));
    }
    ASSERT_TRUE(page("Install"));
    const std::optional<std::string> finish = page("Finish");
    ASSERT_TRUE(finish);
    EXPECT_TRUE(HasLine(*finish,
                        std::string("Button: &Run ") + flavour_.title + " [x]"))
        << *finish;

    const std::optional<Window> form =
        x.FindWindow("Form1", e2e::kWindowTimeout);
    ASSERT_TRUE(form) << "the Finish page did not start the program";
    EXPECT_EQ(CommandLineOf(flavour_, machine, display, "Form1"),
              ProgramCommandLine(place));
    EXPECT_EQ(setup.WaitForExit(e2e::kExitTimeout), 0) << setup.Stderr();
    EXPECT_EQ(TreeOf(machine.Where(place.dir)), kInstalledFiles);
    x.RequestClose(*form);
    EXPECT_TRUE(e2e::WaitForWineToEnd(machine.Prefix()))
        << "the program did not end when asked to close";
  };
  ASSERT_NO_FATAL_FAILURE(install(flavour_.title, ""));
  EXPECT_EQ(TreeOf(machine.Where(place.start_menu)), Shortcuts());

  // Again, into another Start-menu folder: the first one goes.
  const std::string tools = "Sphere Tools";
  ASSERT_NO_FATAL_FAILURE(install(flavour_.title, tools));
  EXPECT_EQ(TreeOf(machine.Where(StartMenuFolder(tools))), Shortcuts());
  EXPECT_FALSE(fs::exists(machine.Where(place.start_menu)));
  Install moved = InstalledIn(place.dir);
  moved.start_menu_folder = tools;
  ExpectEntry(flavour_, machine, place, moved);

  ASSERT_NO_FATAL_FAILURE(Uninstall(flavour_, machine, place));
  ExpectSameTrace(before, machine.Trace());
}

TEST_P(WindowsInstallTest, InstallsAgainAndUpgradesInItsFolderButNoDowngrade) {
  const fs::path installer = Pack(flavour_, "NSIS");
  const std::string newer = NewerVersion();
  const fs::path upgrade = Pack(flavour_, "NSIS", newer);
  ASSERT_FALSE(installer.empty() || upgrade.empty());
  WineMachine& machine = Machine(flavour_.wine_arch, installer);
  // A folder of the user's, which stays, in which the install makes one of
  // its own for its folder.
  fs::create_directories(machine.Where("C:\\Apps"));
  const std::multiset<std::string> before = machine.Trace();

  // Where the user chose at the first install; the next ones find it.
  const std::string dir = "C:\\Apps\\New Folder\\Sphere";
  ASSERT_NO_FATAL_FAILURE(
      InstallSilently(flavour_, machine, installer, "/D=" + dir));
  const Place place = PlaceOf(flavour_, machine);
  const auto expect_installed = [&](const std::string& version) {
    SCOPED_TRACE("installed: " + version);
    EXPECT_EQ(
        machine.SphereEntries(),
        (std::map<std::string, std::string>{{place.key, flavour_.title}}));
    ExpectEntry(flavour_, machine, place,
                {version, dir, "", "C:\\Apps\\New Folder"});
    EXPECT_EQ(TreeOf(machine.Where(dir)), kInstalledFiles);
    EXPECT_FALSE(fs::exists(machine.Where(place.dir))) << "a second folder";
    EXPECT_EQ(TreeOf(machine.Where(place.start_menu)), Shortcuts());
    EXPECT_EQ(VersionInfo(flavour_, machine, dir + "\\Uninstall.exe"),
              SetupVersionInfo(flavour_, version, "Uninstall"));
  };
  expect_installed(version_);
  for (const auto& [package, version] :
       {std::pair(installer, version_), std::pair(upgrade, newer)}) {
    ASSERT_NO_FATAL_FAILURE(InstallSilently(flavour_, machine, package));
    expect_installed(version);
  }

  // Refused, and nothing changed: a move with /D, which would leave a
  // second copy under the one entry, and the older version, silently with
  // a code of its own, shown after a question.
  const std::multiset<std::string> upgraded = machine.Trace();
  EXPECT_EQ(
      Exec(flavour_, machine, SetupLine(upgrade, "/S /D=C:\\Other\\Sphere")),
      2);
  EXPECT_EQ(Exec(flavour_, machine, SetupLine(installer)), 1638);
  // Wine's session of the silent runs, which has no display, ends first:
  // a window opened in it would not reach the display.
  ASSERT_TRUE(e2e::WaitForWineToEnd(machine.Prefix()));
  {
    e2e::XServer server;
    e2e::ChildProcess setup(machine.OnDisplay(
        ExecCommand(flavour_, SetupLine(installer, "")), server.DisplayName()));
    const std::optional<std::string> question =
        AtButton(flavour_, machine, server.DisplayName(),
                 std::string(flavour_.title) + " Setup", "No");
    ASSERT_TRUE(question);
    EXPECT_TRUE(HasLine(
        *question, std::string("Static: ") + flavour_.title + " " + newer +
                       " is installed, which is newer than "
                       "this one, " +
                       version_ + ". Install " + version_ + " in its place?"))
        << *question;
    EXPECT_TRUE(setup.WaitForExit(e2e::kExitTimeout)) << "setup did not end";
    EXPECT_EQ(ExitCodeIn(setup.Stdout()), 1638) << setup.Stderr();
  }
  ASSERT_TRUE(e2e::WaitForWineToEnd(machine.Prefix()));
  ExpectSameTrace(upgraded, machine.Trace());
  // Unless told.
  ASSERT_NO_FATAL_FAILURE(
      InstallSilently(flavour_, machine, installer, "/ALLOWDOWNGRADE"));
  expect_installed(version_);

  // The folder it made goes with it; the user's stays.
  ASSERT_NO_FATAL_FAILURE(Uninstall(flavour_, machine, place));
  ExpectSameTrace(before, machine.Trace());
}

INSTANTIATE_TEST_SUITE_P(Flavours, WindowsInstallTest,
                         testing::ValuesIn(kFlavours), FlavourName);

}  // namespace
}  // namespace package_test
