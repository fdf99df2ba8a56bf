// The Windows build's zip and installer, made by CPack into a scratch
// directory. The zip's files; and the installer as a user meets it, under
// Wine in a scratch prefix: installed silently, the program started from
// its Start-menu shortcut and its picture checked on a private X server,
// then uninstalled silently as Add or Remove Programs would, leaving
// nothing behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "driver/picture.h"
#include "driver/sphere_program.h"
#include "driver/wine_support.h"
#include "package/pe_header.h"
#include "package/read_file.h"
#include "package/run.h"
#include "package/scratch_dir.h"

namespace package_test {
namespace {

namespace fs = std::filesystem;

// The installer and zip of each Windows build, told apart by the
// architecture in their names, each tested under Wine in a prefix of its
// width. The installer, a 32-bit program either way, puts the 64-bit one in
// the 64-bit Program Files; its settings go to the 32-bit view of the
// registry, which Add or Remove Programs lists too.
struct Flavour {
  const char* name;
  const char* build;  // the build folder, with its CPackConfig.cmake
  const char* preset;
  const char* arch;  // in the file names
  std::uint16_t machine;
  const char* wine_arch;
  const char* uninstall_key;
};
void PrintTo(const Flavour& flavour, std::ostream* out) {
  *out << flavour.arch;
}
constexpr Flavour kFlavours[] = {
    {"X86", SPHERE_WINDOWS_BUILD, "windows", "x86", kMachineI386, "win32",
     "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Sphere"},
    {"X64", SPHERE_WINDOWS_X64_BUILD, "windows-x64", "x64", kMachineAmd64,
     "win64",
     "HKLM\\Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\"
     "Uninstall\\Sphere"},
};

// Where the installer puts things, in either prefix (in a 64-bit one,
// "Program Files" is the 64-bit folder).
constexpr const char* kInstallDir = "drive_c/Program Files/Sphere";
constexpr const char* kShortcutDir =
    "drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Sphere";

// What configure_file's Windows newline style makes of `text`.
std::string WithWindowsLineEnds(const std::string& text) {
  std::string converted;
  for (const char c : text) {
    if (c == '\n') converted += '\r';
    converted += c;
  }
  return converted;
}

// Every file and folder below `dir`, by its path from there, less those
// below any folder named `skip`.
std::set<std::string> TreeOf(const fs::path& dir,
                             const std::string& skip = "") {
  std::set<std::string> tree;
  for (auto it = fs::recursive_directory_iterator(dir);
       it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_directory() && it->path().filename() == skip) {
      it.disable_recursion_pending();
    }
    tree.insert(fs::relative(it->path(), dir).generic_string());
  }
  return tree;
}

// The values of a key as `reg query` lists them: "    NAME    TYPE    VALUE".
std::map<std::string, std::string> RegistryValues(const std::string& listing) {
  std::map<std::string, std::string> values;
  std::istringstream in(listing);
  for (std::string line; std::getline(in, line);) {
    if (line.ends_with('\r')) line.pop_back();
    const auto type = line.find("    REG_");
    if (!line.starts_with("    ") || type == std::string::npos) continue;
    const auto value = line.find("    ", type + 4);
    values[line.substr(4, type - 4)] =
        value == std::string::npos ? "" : line.substr(value + 4);
  }
  return values;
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

class WindowsPackageTest : public testing::TestWithParam<Flavour> {
 protected:
  void SetUp() override {
    if (!fs::is_regular_file(CPackConfig())) {
      GTEST_SKIP() << "no " << flavour_.arch
                   << " Windows build: " << CPackConfig()
                   << " is missing (cmake --preset " << flavour_.preset
                   << " && cmake --build --preset " << flavour_.preset << ")";
    }
  }

  void TearDown() override {
    if (fs::exists(wine_.prefix)) {
      EXPECT_TRUE(e2e::WaitForWineToEnd(wine_.prefix))
          << "Wine's processes did not end";
    }
  }

  std::string CPackConfig() const {
    return std::string(flavour_.build) + "/CPackConfig.cmake";
  }
  std::string PackageName() const {
    return std::string("sphere-" SPHERE_VERSION "-windows-") + flavour_.arch;
  }

  // The package CPack's `generator` makes from the Windows build, or
  // nothing.
  fs::path Pack(const std::string& generator, const std::string& extension) {
    const fs::path packages = scratch_.path() / "packages";
    const std::vector<std::string> pack = {
        SPHERE_CPACK,  "-G", generator,        "--config",
        CPackConfig(), "-B", packages.string()};
    const Outcome packed = RunCommand(pack);
    EXPECT_EQ(packed.exit_code, 0) << Describe(pack, packed);
    const fs::path package = packages / (PackageName() + extension);
    EXPECT_TRUE(fs::is_regular_file(package)) << package << " is missing";
    return fs::is_regular_file(package) ? package : fs::path();
  }

  // Runs a program under Wine in the scratch prefix, to its end and that of
  // Wine's own processes, and says how it ended.
  Outcome UnderWine(const std::vector<std::string>& argv) {
    std::vector<std::string> command = {WINE_RUN, wine_.arch, wine_.prefix};
    command.insert(command.end(), argv.begin(), argv.end());
    Outcome outcome = RunCommand(command);
    EXPECT_TRUE(e2e::WaitForWineToEnd(wine_.prefix))
        << "Wine's processes did not end";
    return outcome;
  }

  // What an installer may change, line by line: the prefix's files and
  // folders, but for the users' Temp folders, where Windows removes what an
  // uninstaller leaves at its next start; and the machine's and the user's
  // software settings.
  std::multiset<std::string> TraceOfPrefix() {
    std::multiset<std::string> trace;
    for (const std::string& file : TreeOf(wine_.prefix + "/drive_c", "Temp")) {
      trace.insert("file " + file);
    }
    for (const char* key : {"HKLM\\Software", "HKCU\\Software"}) {
      std::istringstream listing(UnderWine({"reg", "query", key, "/s"}).out);
      for (std::string line; std::getline(listing, line);) {
        if (line.ends_with('\r')) line.pop_back();
        trace.insert(std::string(key) + ": " + line);
      }
    }
    return trace;
  }

  const Flavour& flavour_ = GetParam();
  const PeHeader stripped_program_{flavour_.machine, 0};
  ScratchDir scratch_;
  e2e::WineSetup wine_{WINE_RUN, flavour_.wine_arch,
                       (scratch_.path() / "prefix").string(), ""};
};

TEST_P(WindowsPackageTest, ZipHoldsTheStrippedProgramItsLicenceAndAReadme) {
  const fs::path zip = Pack("ZIP", ".zip");
  ASSERT_FALSE(zip.empty());
  const fs::path unpacked = scratch_.path() / "unpacked";
  fs::create_directory(unpacked);
  const std::vector<std::string> unzip = {
      SPHERE_CMAKE, "-E",  "chdir", unpacked.string(), SPHERE_CMAKE,
      "-E",         "tar", "xf",    zip.string()};
  const Outcome unzipped = RunCommand(unzip);
  ASSERT_EQ(unzipped.exit_code, 0) << Describe(unzip, unzipped);

  const std::string top = PackageName() + "/";
  EXPECT_EQ(TreeOf(unpacked),
            (std::set<std::string>{PackageName(), top + "LICENSE.txt",
                                   top + "README.txt", top + "sphere.exe"}));
  EXPECT_EQ(ReadPeHeader(unpacked / top / "sphere.exe"), stripped_program_);
  EXPECT_EQ(ReadFile(unpacked / top / "LICENSE.txt"),
            WithWindowsLineEnds(ReadFile(SPHERE_SOURCE_DIR "/LICENSE")));
  const std::string readme = ReadFile(unpacked / top / "README.txt");
  EXPECT_TRUE(readme.starts_with("Sphere " SPHERE_VERSION " for Windows (" +
                                 std::string(flavour_.arch) + ")\r\n"))
      << readme;
}

TEST_P(WindowsPackageTest, InstallsStartsFromTheStartMenuAndUninstalls) {
  const fs::path installer = Pack("NSIS", ".exe");
  ASSERT_FALSE(installer.empty());
  wine_.exe = installer.string();
  ASSERT_NO_THROW(e2e::PrepareWine(wine_));
  const std::multiset<std::string> before = TraceOfPrefix();

  const std::vector<std::string> install = {installer.string(), "/S"};
  const Outcome installed = UnderWine(install);
  ASSERT_EQ(installed.exit_code, 0) << Describe(install, installed);

  const fs::path prefix = wine_.prefix;
  EXPECT_EQ(TreeOf(prefix / kInstallDir),
            (std::set<std::string>{"LICENSE.txt", "README.txt", "Uninstall.exe",
                                   "sphere.exe"}));
  EXPECT_EQ(ReadPeHeader(prefix / kInstallDir / "sphere.exe"),
            stripped_program_);
  EXPECT_EQ(TreeOf(prefix / kShortcutDir),
            (std::set<std::string>{"Sphere.lnk", "Uninstall.lnk"}));

  const std::vector<std::string> query = {"reg", "query",
                                          flavour_.uninstall_key};
  const Outcome listed = UnderWine(query);
  ASSERT_EQ(listed.exit_code, 0) << Describe(query, listed);
  auto entry = RegistryValues(listed.out);
  EXPECT_EQ(entry["DisplayName"], "Sphere");
  EXPECT_EQ(entry["DisplayVersion"], SPHERE_VERSION);
  EXPECT_EQ(entry["Publisher"], "The sphere authors");
  EXPECT_EQ(entry["DisplayIcon"], "C:\\Program Files\\Sphere\\sphere.exe");
  EXPECT_EQ(entry["UninstallString"],
            "\"C:\\Program Files\\Sphere\\Uninstall.exe\"");

  {
    // As a click on the shortcut starts it; `start /wait` ends with it.
    e2e::SphereProgram sphere(
        {{WINE_RUN, wine_.arch, wine_.prefix, "start", "/wait", "/unix",
          (prefix / kShortcutDir / "Sphere.lnk").string()},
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
  ASSERT_TRUE(e2e::WaitForWineToEnd(wine_.prefix));

  std::string uninstaller = entry["UninstallString"];
  std::erase(uninstaller, '"');
  const std::vector<std::string> uninstall = {uninstaller, "/S"};
  const Outcome uninstalled = UnderWine(uninstall);
  ASSERT_EQ(uninstalled.exit_code, 0) << Describe(uninstall, uninstalled);
  const std::multiset<std::string> after = TraceOfPrefix();
  EXPECT_EQ(Missing(after, before), std::vector<std::string>())
      << "left behind";
  EXPECT_EQ(Missing(before, after), std::vector<std::string>()) << "removed";
}

INSTANTIATE_TEST_SUITE_P(Flavours, WindowsPackageTest,
                         testing::ValuesIn(kFlavours),
                         [](const testing::TestParamInfo<Flavour>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace package_test
