// The Windows builds' zips and installers, made by CPack into a scratch
// directory; and the installers as a user meets them under Wine, on scratch
// prefixes as Windows machines of either width: installed silently and
// through their pages, the program started from its Start-menu shortcut and
// from the Finish page, installed again and upgraded, both flavours side by
// side, an uninstall while the program runs; every uninstall, silent as Add
// or Remove Programs runs it or through its pages, leaving nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/child_process.h"
#include "driver/picture.h"
#include "driver/sphere_program.h"
#include "driver/wine_support.h"
#include "driver/x_server.h"
#include "driver/x_session.h"
#include "package/pe_header.h"
#include "package/read_file.h"
#include "package/run.h"
#include "package/scratch_dir.h"

namespace package_test {
namespace {

namespace fs = std::filesystem;

// Each Windows build's packages, told apart by the architecture in their
// file names and by the name they install under, tested on a machine of
// the build's width unless a test says otherwise.
struct Flavour {
  const char* name;
  const char* build;  // the build folder, with its CPackConfig.cmake
  const char* preset;
  const char* arch;  // in the file names
  std::uint16_t machine;
  const char* wine_arch;
  // In Add or Remove Programs, in the Start menu, on the installer's pages.
  const char* title;
};
void PrintTo(const Flavour& flavour, std::ostream* out) {
  *out << flavour.arch;
}
constexpr Flavour kX86 = {"X86",   SPHERE_WINDOWS_BUILD, "windows",
                          "x86",   kMachineI386,         "win32",
                          "Sphere"};
constexpr Flavour kX64 = {
    "X64",   SPHERE_WINDOWS_X64_BUILD, "windows-x64", "x64", kMachineAmd64,
    "win64", "Sphere (64-bit)"};
constexpr Flavour kFlavours[] = {kX86, kX64};

constexpr const char* kUninstallKey =
    "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\"
    "Uninstall";
constexpr const char* kUninstallKey32On64 =
    "HKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\Microsoft\\Windows\\"
    "CurrentVersion\\Uninstall";
constexpr const char* kStartMenu =
    "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs";

// What configure_file's Windows newline style makes of `text`.
std::string WithWindowsLineEnds(const std::string& text) {
  std::string converted;
  for (const char c : text) {
    if (c == '\n') converted += '\r';
    converted += c;
  }
  return converted;
}

// The numbers of the lines of `text` that do not end in CR LF.
std::vector<int> LinesWithoutCrLf(const std::string& text) {
  std::vector<int> lines;
  int number = 1;
  for (std::size_t start = 0; start < text.size(); ++number) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos || end == start || text[end - 1] != '\r') {
      lines.push_back(number);
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// Every file and folder below `dir`, by its path from there, less those
// below any folder named `skip`; nothing when `dir` is not there.
std::set<std::string> TreeOf(const fs::path& dir,
                             const std::string& skip = "") {
  std::set<std::string> tree;
  if (!fs::is_directory(dir)) return tree;
  for (auto it = fs::recursive_directory_iterator(dir);
       it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_directory() && it->path().filename() == skip) {
      it.disable_recursion_pending();
    }
    tree.insert(fs::relative(it->path(), dir).generic_string());
  }
  return tree;
}

std::uintmax_t SizeOfFiles(const fs::path& dir) {
  std::uintmax_t size = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) size += entry.file_size();
  }
  return size;
}

// The lines of `a` that `b` lacks, as often as they are missing.
std::vector<std::string> Missing(const std::multiset<std::string>& a,
                                 std::multiset<std::string> b) {
  std::vector<std::string> missing;
  for (const std::string& line : a) {
    const auto found = b.find(line);
    if (found == b.end()) {
      missing.push_back(line);
    } else {
      b.erase(found);
    }
  }
  return missing;
}

// Ended, and not as a success.
bool Failed(const Outcome& outcome) {
  return outcome.exit_code.has_value() && *outcome.exit_code != 0;
}

bool HasLine(const std::string& text, const std::string& line) {
  std::istringstream in(text);
  for (std::string read; std::getline(in, read);) {
    if (read == line) return true;
  }
  return false;
}

// The licence's copyright line, which every version information repeats.
std::string LicenceCopyright() {
  const std::string licence = ReadFile(SPHERE_SOURCE_DIR "/LICENSE");
  const std::size_t line = licence.find("Copyright (c) ");
  if (line == std::string::npos) return "";
  return licence.substr(line, licence.find('\n', line) - line);
}

// SPHERE_VERSION with its last number raised: a newer release.
std::string NewerVersion() {
  const std::string version = SPHERE_VERSION;
  const std::size_t last = version.rfind('.') + 1;
  return version.substr(0, last) +
         std::to_string(std::stoi(version.substr(last)) + 1);
}

// Whether `key` is `below` or below it, their names compared as the
// registry compares them, without regard to case.
bool IsAtOrBelow(std::string_view key, std::string_view below) {
  const auto same = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  };
  return key.size() >= below.size() &&
         std::equal(below.begin(), below.end(), key.begin(), same) &&
         (key.size() == below.size() || key[below.size()] == '\\');
}

// Whether a key `reg query` lists, in either registry view, is one that an
// installer may write: a program's own, anywhere under Software but below
// Microsoft and Wine, whose keys Windows and Wine write whenever they like
// (Wine's crash handler's, the 32-bit side's list of fonts, the system
// parameters of a session); and below Microsoft, those that install a
// program: Add or Remove Programs, App Paths, what runs at logon.
bool IsAnInstallersKey(std::string_view key) {
  constexpr std::string_view kSoftware = "\\Software";
  constexpr std::string_view k32BitView = "\\Wow6432Node";
  const std::size_t at = key.find(kSoftware);
  if (at == std::string_view::npos) return false;
  std::string_view rest = key.substr(at + kSoftware.size());
  if (IsAtOrBelow(rest, k32BitView)) rest.remove_prefix(k32BitView.size());
  for (std::string_view installs :
       {"\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
        "\\Microsoft\\Windows\\CurrentVersion\\App Paths",
        "\\Microsoft\\Windows\\CurrentVersion\\Run",
        "\\Microsoft\\Windows\\CurrentVersion\\RunOnce"}) {
    if (IsAtOrBelow(rest, installs)) return true;
  }
  return !IsAtOrBelow(rest, "\\Microsoft") && !IsAtOrBelow(rest, "\\Wine");
}

// A registry value as `reg query` lists it.
struct RegistryValue {
  std::string type, data;
  bool operator==(const RegistryValue&) const = default;
};
void PrintTo(const RegistryValue& value, std::ostream* out) {
  *out << value.type << " " << value.data;
}
RegistryValue Text(std::string data) { return {"REG_SZ", std::move(data)}; }
RegistryValue Number(std::uintmax_t number) {
  std::ostringstream hex;
  hex << "0x" << std::hex << number;
  return {"REG_DWORD", hex.str()};
}
using RegistryValues = std::map<std::string, RegistryValue>;

// The keys of a `reg query` listing, each with its values, from lines
// "KEY" and "    NAME    TYPE    DATA".
std::map<std::string, RegistryValues> ParseRegistry(
    const std::string& listing) {
  std::map<std::string, RegistryValues> keys;
  std::istringstream in(listing);
  RegistryValues* values = nullptr;
  for (std::string line; std::getline(in, line);) {
    if (line.ends_with('\r')) line.pop_back();
    if (line.starts_with("HKEY_")) values = &keys[line];
    const auto type = line.find("    REG_");
    if (!values || !line.starts_with("    ") || type == std::string::npos) {
      continue;
    }
    const auto data = line.find("    ", type + 4);
    (*values)[line.substr(4, type - 4)] = {
        line.substr(type + 4, data - type - 4),
        data == std::string::npos ? "" : line.substr(data + 4)};
  }
  return keys;
}

// A Windows path to a file outside the prefix, through Wine's drive Z:.
std::string OnDriveZ(const fs::path& file) {
  std::string path = "Z:" + file.string();
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

// A Wine prefix of one width in a scratch directory: a Windows machine.
class WineMachine {
 public:
  WineMachine(fs::path prefix, const char* wine_arch)
      : prefix_(std::move(prefix)), arch_(wine_arch) {}
  ~WineMachine() {
    if (fs::exists(prefix_)) {
      EXPECT_TRUE(e2e::WaitForWineToEnd(prefix_)) << "Wine did not end";
    }
  }
  WineMachine(const WineMachine&) = delete;
  WineMachine& operator=(const WineMachine&) = delete;

  bool Is64Bit() const { return arch_ == "win64"; }
  std::string Prefix() const { return prefix_.string(); }

  // Makes the prefix, for `program` to run in it; throws as PrepareWine
  // does.
  void Make(const fs::path& program) {
    e2e::PrepareWine({WINE_RUN, arch_, prefix_.string(), program.string()});
  }

  // The command line that runs `argv` under Wine here.
  std::vector<std::string> Command(const std::vector<std::string>& argv) const {
    std::vector<std::string> command = {WINE_RUN, arch_, prefix_.string()};
    command.insert(command.end(), argv.begin(), argv.end());
    return command;
  }
  e2e::Command OnDisplay(const std::vector<std::string>& argv,
                         const std::string& display) const {
    return e2e::OnDisplay({Command(argv), e2e::EnvironmentWith({})}, display);
  }

  // Runs `argv` under Wine here to its end, on `display` where given.
  Outcome Run(const std::vector<std::string>& argv,
              const std::string& display = "") const {
    if (display.empty()) return RunCommand(Command(argv));
    return RunCommand(Command(argv), {"DISPLAY=" + display});
  }
  // So too, and then waits for Wine's own processes to end: by then so has
  // whatever the program started (an uninstaller goes on in a copy of
  // itself while the one started ends).
  Outcome RunToTheEnd(const std::vector<std::string>& argv) const {
    Outcome outcome = Run(argv);
    EXPECT_TRUE(e2e::WaitForWineToEnd(prefix_)) << "Wine did not end";
    return outcome;
  }

  // Where a Windows path on drive C: lies in the prefix.
  fs::path Where(const std::string& windows_path) const {
    std::string path = windows_path.substr(3);
    std::replace(path.begin(), path.end(), '\\', '/');
    return prefix_ / "drive_c" / path;
  }

  // The keys below `key` (and `key`), each with its values, in the 64-bit
  // view of the registry on a 64-bit machine, where the 32-bit view lies
  // below Wow6432Node.
  std::map<std::string, RegistryValues> Registry(const std::string& key) const {
    return ParseRegistry(Run({"reg", "query", key, "/s", "/reg:64"}).out);
  }
  RegistryValues Values(const std::string& key) const {
    return Registry(key)[key];
  }

  // The Add or Remove Programs entries of Sphere of either width, by key,
  // with their display names.
  std::map<std::string, std::string> SphereEntries() const {
    std::map<std::string, std::string> entries;
    for (const char* uninstall : {kUninstallKey, kUninstallKey32On64}) {
      for (auto& [key, values] : Registry(uninstall)) {
        if (values["DisplayName"].data.starts_with("Sphere")) {
          entries[key] = values["DisplayName"].data;
        }
      }
    }
    return entries;
  }

  // What an installer may change, line by line: the prefix's files and
  // folders, but for the users' Temp folders, where Windows removes what an
  // uninstaller leaves at its next start; and the machine's and the user's
  // software settings (both views) of the keys an installer may write.
  std::multiset<std::string> Trace() const {
    std::multiset<std::string> trace;
    for (const std::string& file : TreeOf(prefix_ / "drive_c", "Temp")) {
      trace.insert("file " + file);
    }
    for (const char* key : {"HKLM\\Software", "HKCU\\Software"}) {
      std::istringstream listing(
          Run({"reg", "query", key, "/s", "/reg:64"}).out);
      bool judged = false;
      for (std::string line; std::getline(listing, line);) {
        if (line.ends_with('\r')) line.pop_back();
        if (line.starts_with("HKEY_")) judged = IsAnInstallersKey(line);
        if (judged) trace.insert(std::string(key) + ": " + line);
      }
    }
    return trace;
  }

 private:
  fs::path prefix_;
  std::string arch_;
};

// Where a flavour installs on a machine: a 32-bit one on a 64-bit machine
// in the 32-bit Program Files and registry view.
struct Place {
  std::string dir;
  std::string key;  // its Add or Remove Programs entry
  std::string start_menu;
};
Place PlaceOf(const Flavour& flavour, const WineMachine& machine) {
  const bool wow64 = machine.Is64Bit() && flavour.machine == kMachineI386;
  return {
      wow64 ? "C:\\Program Files (x86)\\Sphere" : "C:\\Program Files\\Sphere",
      std::string(wow64 ? kUninstallKey32On64 : kUninstallKey) + "\\" +
          flavour.title,
      std::string(kStartMenu) + "\\" + flavour.title};
}

const std::set<std::string> kInstalledFiles = {"LICENSE.txt", "README.txt",
                                               "Uninstall.exe", "sphere.exe"};

// The Add or Remove Programs entry of `version` installed in `dir`.
RegistryValues EntryOf(const Flavour& flavour, const std::string& version,
                       const std::string& dir, const WineMachine& machine) {
  const std::string uninstaller = "\"" + dir + "\\Uninstall.exe\"";
  return {
      {"DisplayName", Text(flavour.title)},
      {"DisplayVersion", Text(version)},
      {"Publisher", Text("The sphere authors")},
      {"DisplayIcon", Text(dir + "\\sphere.exe")},
      {"InstallLocation", Text(dir)},
      {"UninstallString", Text(uninstaller)},
      {"QuietUninstallString", Text(uninstaller + " /S")},
      {"NoModify", Number(1)},
      {"NoRepair", Number(1)},
      // In KiB, rounded down.
      {"EstimatedSize", Number(SizeOfFiles(machine.Where(dir)) / 1024)},
      {"StartMenuFolder", Text(flavour.title)},
  };
}

// The version information that the installer and its uninstaller carry.
std::map<std::string, std::string> SetupVersionInfo(
    const Flavour& flavour, const std::string& version) {
  return {{"FILEVERSION", version + ".0"},
          {"CompanyName", "The sphere authors"},
          {"FileDescription", std::string(flavour.title) + " Setup"},
          {"FileVersion", version},
          {"LegalCopyright", LicenceCopyright()},
          {"ProductName", flavour.title},
          {"ProductVersion", version}};
}

// What the tests share: the packages, made in a scratch directory, and
// the machines they are installed on, with the Windows helper that reads
// what Windows shows of them.
class WindowsPackages : public testing::Test {
 protected:
  static bool Built(const Flavour& flavour) {
    return fs::is_regular_file(CPackConfig(flavour));
  }
  static std::string CPackConfig(const Flavour& flavour) {
    return std::string(flavour.build) + "/CPackConfig.cmake";
  }
  static std::string NotBuilt(const Flavour& flavour) {
    return std::string("no ") + flavour.arch +
           " Windows build: " + CPackConfig(flavour) + " is missing (cmake " +
           "--preset " + flavour.preset + " && cmake --build --preset " +
           flavour.preset + ")";
  }
  static std::string PackageName(const Flavour& flavour,
                                 const std::string& version = SPHERE_VERSION) {
    return "sphere-" + version + "-windows-" + flavour.arch;
  }

  // The package CPack's `generator` makes from a flavour's build, of
  // `version` instead of the build's where given; nothing when none came.
  fs::path Pack(const Flavour& flavour, const std::string& generator,
                const std::string& version = SPHERE_VERSION) {
    const fs::path packages = scratch_.path() / ("packages-" + version);
    // One at a time from a build: cpack first brings the build up to date,
    // and two makes at once in one tree trip over each other.
    std::vector<std::string> pack = {
        "flock",          CPackConfig(flavour), SPHERE_CPACK,         "-G",
        generator,        "--config",           CPackConfig(flavour), "-B",
        packages.string()};
    if (version != SPHERE_VERSION) {
      for (const std::string& setting :
           {"CPACK_PACKAGE_VERSION=" + version,
            "CPACK_PACKAGE_FILE_NAME=" + PackageName(flavour, version)}) {
        pack.insert(pack.end(), {"-D", setting});
      }
    }
    const Outcome packed = RunCommand(pack);
    EXPECT_EQ(packed.exit_code, 0) << Describe(pack, packed);
    const fs::path package =
        packages / (PackageName(flavour, version) +
                    (generator == "ZIP" ? ".zip" : ".exe"));
    EXPECT_TRUE(fs::is_regular_file(package)) << package << " is missing";
    return fs::is_regular_file(package) ? package : fs::path();
  }

  // A new machine of that width, made ready to run `program`; throws, in
  // one line, when it cannot be made.
  WineMachine& Machine(const char* wine_arch, const fs::path& program) {
    const fs::path prefix =
        scratch_.path() / ("prefix-" + std::to_string(machines_.size()));
    WineMachine& machine = *machines_.emplace_back(
        std::make_unique<WineMachine>(prefix, wine_arch));
    machine.Make(program);
    return machine;
  }

  // The Windows helper of a build, which runs on machines of its width
  // and wider.
  static std::string Probe(const Flavour& flavour) {
    return std::string(flavour.build) +
           "/tests/package/windows_probe/windows_probe.exe";
  }

  // Waits for the window `title` to show the button `button` and says what
  // the window shows then; with `press`, presses the button. Nothing when
  // the window never showed, as the failure says. `flavour`'s helper looks.
  static std::optional<std::string> AtButton(const Flavour& flavour,
                                             const WineMachine& machine,
                                             const std::string& display,
                                             const std::string& title,
                                             const std::string& button,
                                             bool press = true) {
    const Outcome shown = machine.Run(
        {Probe(flavour), press ? "press" : "show", title, button}, display);
    if (shown.exit_code != 0) {
      ADD_FAILURE() << "the window \"" << title << "\" with its button \""
                    << button << "\": " << shown.err;
      return std::nullopt;
    }
    return shown.out;
  }

  // A file's version information, as Explorer shows it, by name.
  static std::map<std::string, std::string> VersionInfo(
      const Flavour& flavour, const WineMachine& machine,
      const std::string& file) {
    const Outcome read = machine.Run({Probe(flavour), "version", file});
    EXPECT_EQ(read.exit_code, 0) << file << ": " << read.err;
    std::map<std::string, std::string> info;
    std::istringstream in(read.out);
    for (std::string line; std::getline(in, line);) {
      const auto equals = line.find('=');
      if (equals != std::string::npos) {
        info[line.substr(0, equals)] = line.substr(equals + 1);
      }
    }
    return info;
  }

  // Installs silently, as an administrator's script would, with the
  // installer's `options` after /S.
  static void InstallSilently(const WineMachine& machine,
                              const fs::path& installer,
                              const std::vector<std::string>& options = {}) {
    std::vector<std::string> install = {installer.string(), "/S"};
    install.insert(install.end(), options.begin(), options.end());
    const Outcome installed = machine.RunToTheEnd(install);
    ASSERT_EQ(installed.exit_code, 0) << Describe(install, installed);
  }

  // Uninstalls silently, as Add or Remove Programs runs the uninstaller
  // its entry names.
  static void Uninstall(const WineMachine& machine, const Place& place) {
    std::string uninstaller = machine.Values(place.key)["UninstallString"].data;
    std::erase(uninstaller, '"');
    ASSERT_FALSE(uninstaller.empty()) << "no entry " << place.key;
    const std::vector<std::string> uninstall = {uninstaller, "/S"};
    const Outcome uninstalled = machine.RunToTheEnd(uninstall);
    ASSERT_EQ(uninstalled.exit_code, 0) << Describe(uninstall, uninstalled);
  }

  static void ExpectSameTrace(const std::multiset<std::string>& before,
                              const std::multiset<std::string>& after) {
    EXPECT_EQ(Missing(after, before), std::vector<std::string>())
        << "left behind";
    EXPECT_EQ(Missing(before, after), std::vector<std::string>()) << "removed";
  }

  ScratchDir scratch_;
  // Ended before the scratch directory, which holds them.
  std::vector<std::unique_ptr<WineMachine>> machines_;
};

class WindowsPackageTest : public WindowsPackages,
                           public testing::WithParamInterface<Flavour> {
 protected:
  void SetUp() override {
    if (!Built(flavour_)) GTEST_SKIP() << NotBuilt(flavour_);
  }

  const Flavour& flavour_ = GetParam();
  const std::string version_ = SPHERE_VERSION;
  const PeHeader stripped_program_{flavour_.machine, 0};
};

TEST_P(WindowsPackageTest, ZipHoldsTheStrippedProgramItsLicenceAndAReadme) {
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
  EXPECT_EQ(ReadPeHeader(unpacked / top / "sphere.exe"), stripped_program_);
  EXPECT_EQ(ReadFile(unpacked / top / "LICENSE.txt"),
            WithWindowsLineEnds(ReadFile(SPHERE_SOURCE_DIR "/LICENSE")));
  const std::string readme = ReadFile(unpacked / top / "README.txt");
  EXPECT_TRUE(readme.starts_with("Sphere " SPHERE_VERSION " for Windows (" +
                                 std::string(flavour_.arch) + ")\r\n"))
      << readme;
  EXPECT_EQ(LinesWithoutCrLf(readme), std::vector<int>()) << readme;
}

TEST_P(WindowsPackageTest, InstallsStartsFromTheStartMenuAndUninstalls) {
  const fs::path installer = Pack(flavour_, "NSIS");
  ASSERT_FALSE(installer.empty());
  WineMachine& machine = Machine(flavour_.wine_arch, installer);
  const std::multiset<std::string> before = machine.Trace();
  ASSERT_NO_FATAL_FAILURE(InstallSilently(machine, installer));

  const Place place = PlaceOf(flavour_, machine);
  const fs::path dir = machine.Where(place.dir);
  EXPECT_EQ(TreeOf(dir), kInstalledFiles);
  EXPECT_EQ(ReadPeHeader(dir / "sphere.exe"), stripped_program_);
  EXPECT_EQ(LinesWithoutCrLf(ReadFile(dir / "README.txt")), std::vector<int>());
  const std::string shortcut = std::string(flavour_.title) + ".lnk";
  EXPECT_EQ(TreeOf(machine.Where(place.start_menu)),
            (std::set<std::string>{shortcut, "Uninstall.lnk"}));
  EXPECT_EQ(machine.SphereEntries(),
            (std::map<std::string, std::string>{{place.key, flavour_.title}}));
  EXPECT_EQ(machine.Values(place.key),
            EntryOf(flavour_, version_, place.dir, machine));

  // What Explorer's Properties show of each file.
  const std::map<std::string, std::string> program = {
      {"FILEVERSION", version_ + ".0"},
      {"CompanyName", "The sphere authors"},
      {"FileDescription", "Sphere"},
      {"FileVersion", version_},
      {"InternalName", "sphere"},
      {"LegalCopyright", LicenceCopyright()},
      {"OriginalFilename", "sphere.exe"},
      {"ProductName", "Sphere"},
      {"ProductVersion", version_}};
  EXPECT_EQ(VersionInfo(flavour_, machine, place.dir + "\\sphere.exe"),
            program);
  EXPECT_EQ(VersionInfo(flavour_, machine, place.dir + "\\Uninstall.exe"),
            SetupVersionInfo(flavour_, version_));
  EXPECT_EQ(VersionInfo(flavour_, machine, OnDriveZ(installer)),
            SetupVersionInfo(flavour_, version_));

  {
    // As a click on the shortcut starts it; `start /wait` ends with it.
    e2e::SphereProgram sphere(
        {machine.Command(
             {"start", "/wait", "/unix",
              machine.Where(place.start_menu + "\\" + shortcut).string()}),
         e2e::EnvironmentWith({})});
    const std::optional<platform::TColor> background =
        e2e::WaitForPaintedBackground(sphere);
    ASSERT_TRUE(background) << "the form never showed its background";
    sphere.ClickDraw();
    EXPECT_EQ(sphere.WaitForDrawingArea(e2e::DrawnPicture(*background)), "");
    sphere.x.RequestClose(sphere.form);
    EXPECT_EQ(sphere.process.WaitForExit(e2e::kExitTimeout), 0)
        << "stderr: " << sphere.process.Stderr();
  }
  ASSERT_TRUE(e2e::WaitForWineToEnd(machine.Prefix()));

  ASSERT_NO_FATAL_FAILURE(Uninstall(machine, place));
  ExpectSameTrace(before, machine.Trace());
}

TEST_P(WindowsPackageTest, InstallsThroughItsPagesAndStartsFromTheFinishPage) {
  const fs::path installer = Pack(flavour_, "NSIS");
  ASSERT_FALSE(installer.empty());
  WineMachine& machine = Machine(flavour_.wine_arch, installer);
  const Place place = PlaceOf(flavour_, machine);

  e2e::XServer server;
  e2e::XSession x(server.DisplayName());
  e2e::ChildProcess setup(
      machine.OnDisplay({installer.string()}, server.DisplayName()));
  const std::string wizard = std::string(flavour_.title) + " Setup";
  const auto page = [&](const std::string& button) {
    return AtButton(flavour_, machine, server.DisplayName(), wizard, button);
  };
  ASSERT_TRUE(page("Next >"));   // welcome
  ASSERT_TRUE(page("I Agree"));  // the licence
  const std::optional<std::string> folder = page("Next >");
  ASSERT_TRUE(folder);
  EXPECT_TRUE(HasLine(*folder, "Edit: " + place.dir)) << *folder;
  // The line at the foot of the pages.
  EXPECT_TRUE(HasLine(*folder, std::string("Static: ") + flavour_.title + " " +
                                   version_ + " Setup"))
      << *folder;
  const std::optional<std::string> start_menu = page("Install");
  ASSERT_TRUE(start_menu);
  EXPECT_TRUE(HasLine(*start_menu, std::string("Edit: ") + flavour_.title))
      << *start_menu;
  const std::optional<std::string> finish = page("Finish");
  ASSERT_TRUE(finish);
  EXPECT_TRUE(
      HasLine(*finish, std::string("Button: &Run ") + flavour_.title + " [x]"))
      << *finish;

  const std::optional<Window> form = x.FindWindow("Form1", e2e::kWindowTimeout);
  ASSERT_TRUE(form) << "the Finish page did not start the program";
  EXPECT_EQ(setup.WaitForExit(e2e::kExitTimeout), 0) << setup.Stderr();
  EXPECT_EQ(TreeOf(machine.Where(place.dir)), kInstalledFiles);
  x.RequestClose(*form);
  EXPECT_TRUE(e2e::WaitForWineToEnd(machine.Prefix()))
      << "the program did not end when asked to close";
}

TEST_P(WindowsPackageTest, ARunningProgramStaysInstalledUntilItIsClosed) {
  const fs::path installer = Pack(flavour_, "NSIS");
  ASSERT_FALSE(installer.empty());
  WineMachine& machine = Machine(flavour_.wine_arch, installer);
  const std::multiset<std::string> before = machine.Trace();
  ASSERT_NO_FATAL_FAILURE(InstallSilently(machine, installer));
  const Place place = PlaceOf(flavour_, machine);
  // What a failed install or uninstall must leave as it is.
  const auto state = [&] {
    return std::pair(TreeOf(machine.Where(place.dir)),
                     machine.Values(place.key));
  };
  const auto installed_state = state();

  {
    e2e::SphereProgram sphere({machine.Command({place.dir + "\\sphere.exe"}),
                               e2e::EnvironmentWith({})});

    // Silently: the installer over it, and the uninstaller, fail.
    const std::vector<std::string> install = {installer.string(), "/S"};
    const Outcome reinstalled = machine.Run(install);
    EXPECT_TRUE(Failed(reinstalled)) << Describe(install, reinstalled);
    // The uninstaller's exit code as a caller has it: from a copy of the
    // uninstaller told where the installation is, as the uninstaller runs
    // itself (from the entry, the first one ends at once, with 0).
    const fs::path copy = scratch_.path() / "uninstaller" / "Uninstall.exe";
    fs::create_directories(copy.parent_path());
    fs::copy_file(machine.Where(place.dir + "\\Uninstall.exe"), copy);
    const std::vector<std::string> uninstall = {
        Probe(flavour_), "exec", OnDriveZ(copy), "/S", "_?=" + place.dir};
    const Outcome uninstalled = machine.Run(uninstall);
    EXPECT_TRUE(Failed(uninstalled)) << Describe(uninstall, uninstalled);
    EXPECT_EQ(state(), installed_state);

    // Through its pages, from the entry: the uninstaller asks for the
    // program to be closed, and goes on once it is.
    const std::string display = sphere.server.DisplayName();
    e2e::ChildProcess entry(
        machine.OnDisplay({place.dir + "\\Uninstall.exe"}, display));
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
    EXPECT_TRUE(e2e::WaitForWineToEnd(machine.Prefix()))
        << "the uninstaller did not end";
  }
  ExpectSameTrace(before, machine.Trace());
}

TEST_P(WindowsPackageTest, InstallsAgainAndUpgradesInPlace) {
  const fs::path installer = Pack(flavour_, "NSIS");
  const std::string newer = NewerVersion();
  const fs::path upgrade = Pack(flavour_, "NSIS", newer);
  ASSERT_FALSE(installer.empty() || upgrade.empty());
  WineMachine& machine = Machine(flavour_.wine_arch, installer);
  const std::multiset<std::string> before = machine.Trace();

  // Where the user chose at the first install; the next ones find it.
  const std::string dir = "C:\\Sphere";
  ASSERT_NO_FATAL_FAILURE(InstallSilently(machine, installer, {"/D=" + dir}));

  const Place place = PlaceOf(flavour_, machine);
  for (const auto& [package, version] :
       {std::pair(installer, version_), std::pair(upgrade, newer)}) {
    SCOPED_TRACE("over it: " + version);
    ASSERT_NO_FATAL_FAILURE(InstallSilently(machine, package));
    EXPECT_EQ(
        machine.SphereEntries(),
        (std::map<std::string, std::string>{{place.key, flavour_.title}}));
    EXPECT_EQ(machine.Values(place.key),
              EntryOf(flavour_, version, dir, machine));
    EXPECT_EQ(TreeOf(machine.Where(dir)), kInstalledFiles);
    EXPECT_FALSE(fs::exists(machine.Where(place.dir))) << "a second folder";
    EXPECT_EQ(TreeOf(machine.Where(place.start_menu)),
              (std::set<std::string>{std::string(flavour_.title) + ".lnk",
                                     "Uninstall.lnk"}));
    EXPECT_EQ(VersionInfo(flavour_, machine, dir + "\\Uninstall.exe"),
              SetupVersionInfo(flavour_, version));
  }

  ASSERT_NO_FATAL_FAILURE(Uninstall(machine, place));
  ExpectSameTrace(before, machine.Trace());
}

INSTANTIATE_TEST_SUITE_P(Flavours, WindowsPackageTest,
                         testing::ValuesIn(kFlavours),
                         [](const testing::TestParamInfo<Flavour>& info) {
                           return info.param.name;
                         });

// The two flavours together.
class WindowsPackagesTest : public WindowsPackages {
 protected:
  void SetUp() override {
    for (const Flavour& flavour : kFlavours) {
      if (!Built(flavour)) GTEST_SKIP() << NotBuilt(flavour);
    }
  }
};

TEST_F(WindowsPackagesTest, BothInstallSideBySideAndUninstallApart) {
  const fs::path x86 = Pack(kX86, "NSIS");
  const fs::path x64 = Pack(kX64, "NSIS");
  ASSERT_FALSE(x86.empty() || x64.empty());
  WineMachine& machine = Machine("win64", x64);
  const std::multiset<std::string> before = machine.Trace();
  ASSERT_NO_FATAL_FAILURE(InstallSilently(machine, x86));
  ASSERT_NO_FATAL_FAILURE(InstallSilently(machine, x64));

  const auto expect_installed = [&](const Flavour& flavour) {
    SCOPED_TRACE(flavour.arch);
    const Place place = PlaceOf(flavour, machine);
    EXPECT_EQ(TreeOf(machine.Where(place.dir)), kInstalledFiles);
    EXPECT_EQ(ReadPeHeader(machine.Where(place.dir + "\\sphere.exe")),
              (PeHeader{flavour.machine, 0}));
    EXPECT_EQ(TreeOf(machine.Where(place.start_menu)),
              (std::set<std::string>{std::string(flavour.title) + ".lnk",
                                     "Uninstall.lnk"}));
    EXPECT_EQ(machine.Values(place.key),
              EntryOf(flavour, SPHERE_VERSION, place.dir, machine));
  };
  const Place x86_place = PlaceOf(kX86, machine);
  const Place x64_place = PlaceOf(kX64, machine);
  EXPECT_EQ(machine.SphereEntries(),
            (std::map<std::string, std::string>{{x86_place.key, kX86.title},
                                                {x64_place.key, kX64.title}}));
  expect_installed(kX86);
  expect_installed(kX64);

  // Each goes by its own uninstaller and leaves the other as it was.
  ASSERT_NO_FATAL_FAILURE(Uninstall(machine, x86_place));
  EXPECT_EQ(machine.SphereEntries(),
            (std::map<std::string, std::string>{{x64_place.key, kX64.title}}));
  EXPECT_FALSE(fs::exists(machine.Where(x86_place.dir)));
  EXPECT_FALSE(fs::exists(machine.Where(x86_place.start_menu)));
  expect_installed(kX64);
  ASSERT_NO_FATAL_FAILURE(Uninstall(machine, x64_place));
  ExpectSameTrace(before, machine.Trace());
}

TEST_F(WindowsPackagesTest, The64BitInstallerRefusesA32BitMachine) {
  const fs::path installer = Pack(kX64, "NSIS");
  ASSERT_FALSE(installer.empty());
  WineMachine& machine = Machine("win32", installer);
  const std::multiset<std::string> before = machine.Trace();

  const std::vector<std::string> silent = {installer.string(), "/S"};
  const Outcome refused = machine.RunToTheEnd(silent);
  EXPECT_TRUE(Failed(refused)) << Describe(silent, refused);
  {
    // Shown, it says why (read by the 32-bit helper).
    e2e::XServer server;
    e2e::ChildProcess setup(
        machine.OnDisplay({installer.string()}, server.DisplayName()));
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
  ExpectSameTrace(before, machine.Trace());
}

}  // namespace
}  // namespace package_test
