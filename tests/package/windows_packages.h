#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "package/run.h"
#include "package/scratch_dir.h"
#include "package/windows_flavour.h"
#include "package/wine_machine.h"

namespace package_test {

// SPHERE_VERSION with its last number raised: a newer release.
std::string NewerVersion();

// The whole exit code that windows_probe's exec gives in its output;
// nothing when it gives none.
std::optional<long> ExitCodeIn(const std::string& probe_output);

// What the tests share: the packages, made in a scratch directory, and
// the machines they are installed on, with the Windows helper that reads
// what Windows shows of them and runs command lines as they stand.
class WindowsPackages : public testing::Test {
 protected:
  static bool Built(const Flavour& flavour);
  static std::string NotBuilt(const Flavour& flavour);
  static std::string PackageName(const Flavour& flavour,
                                 const std::string& version = SPHERE_VERSION);

  // The package CPack's `generator` makes from a flavour's build, of
  // `version` instead of the build's where given; nothing when none came.
  std::filesystem::path Pack(const Flavour& flavour,
                             const std::string& generator,
                             const std::string& version = SPHERE_VERSION);

  // A new machine of that width, made ready to run `program`; throws, in
  // one line, when it cannot be made.
  WineMachine& Machine(const char* wine_arch,
                       const std::filesystem::path& program);

  // The tests' start: a new machine of the flavour's width, what it held
  // before, and the flavour installed on it silently (installer_,
  // machine_, before_, place_).
  void InstallOnANewMachine(const Flavour& flavour);

  // The Windows helper of a build, which runs on machines of its width
  // and wider.
  static std::string Probe(const Flavour& flavour);

  // Waits for the window `title` to show the button `button` and says what
  // the window shows then; with `press`, presses the button. Nothing when
  // the window never showed, as the failure says. `flavour`'s helper looks.
  static std::optional<std::string> AtButton(const Flavour& flavour,
                                             const WineMachine& machine,
                                             const std::string& display,
                                             const std::string& title,
                                             const std::string& button,
                                             bool press = true);
  // So too, for the window's text box, which gets `text` instead of what
  // it held.
  static std::optional<std::string> Type(const Flavour& flavour,
                                         const WineMachine& machine,
                                         const std::string& display,
                                         const std::string& title,
                                         const std::string& text);
  // The command line of the program that shows the window `title`.
  static std::optional<std::string> CommandLineOf(const Flavour& flavour,
                                                  const WineMachine& machine,
                                                  const std::string& display,
                                                  const std::string& title);

  // A file's version information, as Explorer shows it, by name.
  static std::map<std::string, std::string> VersionInfo(
      const Flavour& flavour, const WineMachine& machine,
      const std::string& file);

  // What runs the command line `line` as it stands under Wine, as a
  // deployment tool runs it, through `flavour`'s helper.
  static std::vector<std::string> ExecCommand(const Flavour& flavour,
                                              const std::string& line);
  // Runs it to its end: its whole exit code, nothing (with a failure) when
  // it gave none. Wine's processes may go on.
  static std::optional<long> Exec(const Flavour& flavour,
                                  const WineMachine& machine,
                                  const std::string& line);

  // The installer's command line with its `options`.
  static std::string SetupLine(const std::filesystem::path& installer,
                               const std::string& options = "/S");
  // Installs silently, as an administrator's script would, with the
  // installer's `options` after /S; waits for Wine's processes to end.
  static void InstallSilently(const Flavour& flavour,
                              const WineMachine& machine,
                              const std::filesystem::path& installer,
                              const std::string& options = "");

  // The entry's QuietUninstallString (or its UninstallString).
  static std::string UninstallString(const WineMachine& machine,
                                     const Place& place, bool quiet = true);
  // Uninstalls by the entry's QuietUninstallString, as a deployment tool
  // does, and expects it to end with 0 once the program, its entry and its
  // shortcuts are gone; then waits for Wine's processes to end (a copy of
  // the uninstaller removes its file and folder after it).
  static void Uninstall(const Flavour& flavour, const WineMachine& machine,
                        const Place& place);

  // Expects the entry at `place` to tell of `install`, made today.
  void ExpectEntry(const Flavour& flavour, const WineMachine& machine,
                   const Place& place, const Install& install) const;

  static void ExpectSameTrace(const std::multiset<std::string>& before,
                              const std::multiset<std::string>& after);

  ScratchDir scratch_;
  // Ended before the scratch directory, which holds them.
  std::vector<std::unique_ptr<WineMachine>> machines_;
  // What InstallOnANewMachine made.
  std::filesystem::path installer_;
  WineMachine* machine_ = nullptr;
  std::multiset<std::string> before_;
  Place place_;

 private:
  // The local date, YYYYMMDD, as Wine's clock has it too.
  static std::string Today();
  std::string began_on_ = Today();
};

// A test of one flavour, run for each, skipped where its build is not.
class WindowsFlavourTest : public WindowsPackages,
                           public testing::WithParamInterface<Flavour> {
 protected:
  void SetUp() override {
    if (!Built(flavour_)) GTEST_SKIP() << NotBuilt(flavour_);
  }

  const Flavour& flavour_ = GetParam();
  const std::string version_ = SPHERE_VERSION;
};

// The name of a flavour's instance of a test.
std::string FlavourName(const testing::TestParamInfo<Flavour>& info);

}  // namespace package_test
