/*
 * Packs a Windows build with CPack, runs the resulting installers under Wine and checks what they
 * put on a machine and what they leave after an uninstall. Pack yields the package path, Machine
 * makes a fresh Wine prefix, and a probe program run inside that prefix drives windows, reads
 * version data and starts command lines, with its printed text parsed here. InstallOnANewMachine
 * fills the shared installer_, machine_, before_ and place_, taking the trace before it installs
 * so that later traces have something to be compared with.
 */
#include "package/windows_packages.h"

#include <ctime>
#include <sstream>

#include "e2e/harness/wine_support.h"
#include "package/file_tree.h"

namespace package_test {

namespace fs = std::filesystem;

// Raises the last dotted part as a number, not as a digit: 1.2.9 gives 1.2.10. Without a dot,
// rfind returns npos, which plus one wraps to 0, so the whole string is the number. A last part
// that doesn't begin with a number makes stoi throw.
std::string NewerVersion() {
  const std::string version = SPHERE_VERSION;
  const std::size_t last = version.rfind('.') + 1;
  return version.substr(0, last) +
         std::to_string(std::stoi(version.substr(last)) + 1);
}

std::optional<long> ExitCodeIn(const std::string& probe_output) {
  constexpr std::string_view kExitCode = "exit code ";
  // The last match counts, so the same words printed earlier by the started program don't hide the
  // real code. stol stops at the first character after the digits: "exit code 3\n" gives 3.
  const std::size_t at = probe_output.rfind(kExitCode);
  if (at == std::string::npos) return std::nullopt;
  return std::stol(probe_output.substr(at + kExitCode.size()));
}

bool WindowsPackages::Built(const Flavour& flavour) {
  // CMake writes this file when it configures the tree, so it shows a configured build, not a
  // compiled one. Pack passes the same file to cpack.
  return fs::is_regular_file(std::string(flavour.build) + "/CPackConfig.cmake");
}

std::string WindowsPackages::NotBuilt(const Flavour& flavour) {
  return std::string("no ") + flavour.arch +
         " Windows build: " + flavour.build +
         "/CPackConfig.cmake is missing (cmake --preset " + flavour.preset +
         " && cmake --build --preset " + flavour.preset + ")";
}

// Pack looks for the package under this name, so it must agree with the name configured for CPack.
// Version 1.2.3 for x64 would give sphere-1.2.3-windows-x64.
std::string WindowsPackages::PackageName(const Flavour& flavour,
                                         const std::string& version) {
  return "sphere-" + version + "-windows-" + flavour.arch;
}

fs::path WindowsPackages::Pack(const Flavour& flavour,
                               const std::string& generator,
                               const std::string& version) {
  const std::string config = std::string(flavour.build) + "/CPackConfig.cmake";
  const fs::path packages = scratch_.path() / ("packages-" + version);
  // One at a time from a build: cpack first brings the build up to date,
  // and two makes at once in one tree trip over each other.
  std::vector<std::string> pack = {"flock", config,    SPHERE_CPACK,
                                   "-G",    generator, "--config",
                                   config,  "-B",      packages.string()};
  // The configured file already holds a finished package name, so changing the version alone would
  // leave the old version in the file name. Both are overridden together.
  if (version != SPHERE_VERSION) {
    for (const std::string& setting :
         {"CPACK_PACKAGE_VERSION=" + version,
          "CPACK_PACKAGE_FILE_NAME=" + PackageName(flavour, version)}) {
      pack.insert(pack.end(), {"-D", setting});
    }
  }
  const Outcome packed = RunCommand(pack);
  EXPECT_EQ(packed.exit_code, 0) << Describe(pack, packed);
  const fs::path package = packages / (PackageName(flavour, version) +
                                       (generator == "ZIP" ? ".zip" : ".exe"));
  // The function returns a value, so it can't use ASSERT. It records a failure and returns an
  // empty path, which callers must test before they use it.
  EXPECT_TRUE(fs::is_regular_file(package)) << package << " is missing";
  return fs::is_regular_file(package) ? package : fs::path();
}

// Prefixes are numbered by how many machines exist already: prefix-0, then prefix-1. Each machine
// is held through a unique_ptr, so a returned reference stays valid when the vector grows.
WineMachine& WindowsPackages::Machine(const char* wine_arch,
                                      const fs::path& program) {
  const fs::path prefix =
      scratch_.path() / ("prefix-" + std::to_string(machines_.size()));
  WineMachine& machine =
      *machines_.emplace_back(std::make_unique<WineMachine>(prefix, wine_arch));
  machine.Make(program);
  return machine;
}

void WindowsPackages::InstallOnANewMachine(const Flavour& flavour) {
  installer_ = Pack(flavour, "NSIS");
  ASSERT_FALSE(installer_.empty());
  machine_ = &Machine(flavour.wine_arch, installer_);
  before_ = machine_->Trace();
  place_ = PlaceOf(flavour, *machine_);
  ASSERT_NO_FATAL_FAILURE(InstallSilently(flavour, *machine_, installer_));
}

std::string WindowsPackages::Probe(const Flavour& flavour) {
  return std::string(flavour.build) +
         "/tests/package/windows_probe/windows_probe.exe";
}

namespace {

// What a helper says of a window, from `argv` (its path, a command and the
// window's title first); nothing when the window never showed, as the
// failure says.
std::optional<std::string> Look(const WineMachine& machine,
                                const std::string& display,
                                const std::vector<std::string>& argv,
                                const std::string& what) {
  // A failure is recorded but doesn't end the test, so callers get nullopt and must check it. The
  // message reads argv[2], so argv needs at least three elements.
  const Outcome shown = machine.Run(argv, display);
  if (shown.exit_code != 0) {
    ADD_FAILURE() << "the window \"" << argv[2] << "\" with " << what << ": "
                  << shown.err;
    return std::nullopt;
  }
  return shown.out;
}

}  // namespace

std::optional<std::string> WindowsPackages::AtButton(const Flavour& flavour,
                                                     const WineMachine& machine,
                                                     const std::string& display,
                                                     const std::string& title,
                                                     const std::string& button,
                                                     bool press) {
  return Look(machine, display,
              {Probe(flavour), press ? "press" : "show", title, button},
              "its button \"" + button + "\"");
}

std::optional<std::string> WindowsPackages::Type(const Flavour& flavour,
                                                 const WineMachine& machine,
                                                 const std::string& display,
                                                 const std::string& title,
                                                 const std::string& text) {
  return Look(machine, display, {Probe(flavour), "type", title, text},
              "a text box for \"" + text + "\"");
}

std::optional<std::string> WindowsPackages::CommandLineOf(
    const Flavour& flavour, const WineMachine& machine,
    const std::string& display, const std::string& title) {
  std::optional<std::string> line = Look(
      machine, display, {Probe(flavour), "command-line", title}, "a program");
  // Drops one line end, so the result can be compared with a plain command line. An empty answer
  // doesn't end with a newline, so pop_back isn't reached for it.
  if (line && line->ends_with('\n')) line->pop_back();
  return line;
}

std::map<std::string, std::string> WindowsPackages::VersionInfo(
    const Flavour& flavour, const WineMachine& machine,
    const std::string& file) {
  const Outcome read = machine.Run({Probe(flavour), "version", file});
  EXPECT_EQ(read.exit_code, 0) << file << ": " << read.err;
  std::map<std::string, std::string> info;
  std::istringstream in(read.out);
  for (std::string line; std::getline(in, line);) {
    // Splits at the first equals sign, so a value may contain more of them: "Comments=a=b" gives
    // Comments with a=b. Lines without one are skipped, and a repeated name keeps its last value.
    const auto equals = line.find('=');
    if (equals != std::string::npos) {
      info[line.substr(0, equals)] = line.substr(equals + 1);
    }
  }
  return info;
}

std::vector<std::string> WindowsPackages::ExecCommand(const Flavour& flavour,
                                                      const std::string& line) {
  return {Probe(flavour), "exec", line};
}

std::optional<long> WindowsPackages::Exec(const Flavour& flavour,
                                          const WineMachine& machine,
                                          const std::string& line) {
  const std::vector<std::string> exec = ExecCommand(flavour, line);
  const Outcome ran = machine.Run(exec);
  // The code comes from the probe's text, not from its own exit status. A Windows exit code has 32
  // bits and a Unix status only eight, so 256 would look like 0 there.
  const std::optional<long> code = ExitCodeIn(ran.out);
  if (!code) ADD_FAILURE() << Describe(exec, ran);
  return code;
}

// The quotes keep a path with spaces in one piece. The options follow as they are, which suits
// NSIS: its /D= option must come last and unquoted.
std::string WindowsPackages::SetupLine(const fs::path& installer,
                                       const std::string& options) {
  return "\"" + OnDriveZ(installer) + "\" " + options;
}

void WindowsPackages::InstallSilently(const Flavour& flavour,
                                      const WineMachine& machine,
                                      const fs::path& installer,
                                      const std::string& options) {
  const std::string line = SetupLine(installer, "/S " + options);
  const std::optional<long> code = Exec(flavour, machine, line);
  // The wait comes before the code is judged, so a failed install is also given time to end. A
  // missing code is not equal to 0 and fails the next check too.
  ASSERT_TRUE(e2e::WaitForWineToEnd(machine.Prefix())) << "Wine did not end";
  ASSERT_EQ(code, 0) << line;
}

// An empty result is what Uninstall takes to mean that there is no entry.
std::string WindowsPackages::UninstallString(const WineMachine& machine,
                                             const Place& place, bool quiet) {
  return machine
      .Values(place.key)[quiet ? "QuietUninstallString" : "UninstallString"]
      .data;
}

void WindowsPackages::Uninstall(const Flavour& flavour,
                                const WineMachine& machine,
                                const Place& place) {
  const std::string line = UninstallString(machine, place);
  ASSERT_FALSE(line.empty()) << "no entry " << place.key;
  // Read before the uninstaller runs, because the entry that names the folder must be gone
  // afterwards.
  const std::string start_menu_folder =
      machine.Values(place.key)["StartMenuFolder"].data;
  EXPECT_EQ(Exec(flavour, machine, line), 0) << line;
  // These checks come before the wait for Wine below, so they require the uninstall command to
  // have finished its work by the time it exits.
  EXPECT_EQ(machine.Values(place.key), RegistryValues()) << "the entry";
  EXPECT_EQ(TreeOf(machine.Where(StartMenuFolder(start_menu_folder))),
            std::set<std::string>())
      << "the shortcuts";
  EXPECT_FALSE(fs::exists(machine.Where(place.dir + "\\sphere.exe")));
  ASSERT_TRUE(e2e::WaitForWineToEnd(machine.Prefix())) << "Wine did not end";
}

void WindowsPackages::ExpectEntry(const Flavour& flavour,
                                  const WineMachine& machine,
                                  const Place& place,
                                  const Install& install) const {
  RegistryValues entry = machine.Values(place.key);
  const std::string date = entry["InstallDate"].data;
  // Two dates are accepted because a run may cross midnight: begun on 20240131, it may install on
  // 20240201. The date found then goes into the expected entry, so the comparison below judges the
  // other values.
  EXPECT_TRUE(date == began_on_ || date == Today()) << "installed on " << date;
  EXPECT_EQ(entry, EntryOf(flavour, install, machine, date));
}

namespace {

// The lines of `a` that `b` lacks, as often as they are missing.
std::vector<std::string> Missing(const std::multiset<std::string>& a,
                                 std::multiset<std::string> b) {
  std::vector<std::string> missing;
  for (const std::string& line : a) {
    const auto found = b.find(line);
    if (found == b.end()) {
      missing.push_back(line);
    } else {
      // Erasing by iterator removes one copy, where erasing by value would remove all equal lines.
      // With a = {x, x, y} and b = {x}, the result is x and y.
      b.erase(found);
    }
  }
  return missing;
}

}  // namespace

// Compares both ways, so that a failure tells added lines from lost ones, repeated lines included.
void WindowsPackages::ExpectSameTrace(const std::multiset<std::string>& before,
                                      const std::multiset<std::string>& after) {
  EXPECT_EQ(Missing(after, before), std::vector<std::string>())
      << "left behind";
  EXPECT_EQ(Missing(before, after), std::vector<std::string>()) << "removed";
}

// GoogleTest puts this into the test's name, so each flavour's name must be unique and free of
// spaces and dashes.
std::string FlavourName(const testing::TestParamInfo<Flavour>& info) {
  return info.param.name;
}

// Gives the local date as eight digits, such as 20240131, in the form ExpectEntry compares with
// the installer's InstallDate.
std::string WindowsPackages::Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char date[16];
  std::strftime(date, sizeof date, "%Y%m%d", &local);
  return date;
}

}  // namespace package_test
