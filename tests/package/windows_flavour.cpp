#include "package/windows_flavour.h"

#include "package/file_tree.h"
#include "package/read_file.h"

namespace package_test {
namespace {

constexpr const char* kStartMenu =
    "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs";

// The licence's copyright line, which every version information repeats.
std::string LicenceCopyright() {
  const std::string licence = ReadFile(SPHERE_SOURCE_DIR "/LICENSE");
  const std::size_t line = licence.find("Copyright (c) ");
  if (line == std::string::npos) return "";
  return licence.substr(line, licence.find('\n', line) - line);
}

}  // namespace

void PrintTo(const Flavour& flavour, std::ostream* out) {
  *out << flavour.arch;
}

std::string StartMenuFolder(const std::string& folder) {
  return std::string(kStartMenu) + "\\" + folder;
}

Place PlaceOf(const Flavour& flavour, const WineMachine& machine) {
  // Only a 32-bit flavour on a 64-bit machine is redirected: there kX86 goes to "Program Files
  // (x86)" and kX64 to "Program Files", while on a 32-bit machine kX86 uses the plain names.
  const bool wow64 = machine.Is64Bit() && flavour.machine == kMachineI386;
  return {
      wow64 ? "C:\\Program Files (x86)\\Sphere" : "C:\\Program Files\\Sphere",
      std::string(wow64 ? kUninstallKey32On64 : kUninstallKey) + "\\" +
          flavour.title,
      StartMenuFolder(flavour.title)};
}

// The two empty fields make EntryOf fall back to the flavour's title for StartMenuFolder and leave
// CreatedFolder out.
Install InstalledIn(const std::string& dir) {
  return {SPHERE_VERSION, dir, "", ""};
}

// Call this while the installed files are in place: EstimatedSize is measured at that moment, and
// a missing folder counts as 0.
RegistryValues EntryOf(const Flavour& flavour, const Install& install,
                       const WineMachine& machine, const std::string& date) {
  const std::string uninstaller = "\"" + install.dir + "\\Uninstall.exe\"";
  // Stays last and unquoted in both commands, so the silent one puts /S before it.
  const std::string here = " _?=" + install.dir;
  // The minor number starts after the first full stop, and std::stoul stops at the next: "1.2.3"
  // gives major 1 and minor 2.
  const std::size_t minor = install.version.find('.') + 1;
  RegistryValues entry = {
      {"DisplayName", Text(flavour.title)},
      {"DisplayVersion", Text(install.version)},
      {"VersionMajor", Number(std::stoul(install.version))},
      {"VersionMinor", Number(std::stoul(install.version.substr(minor)))},
      {"Publisher", Text("The sphere authors")},
      {"DisplayIcon", Text(install.dir + "\\sphere.exe")},
      {"InstallLocation", Text(install.dir)},
      {"InstallDate", Text(date)},
      {"UninstallString", Text(uninstaller + here)},
      {"QuietUninstallString", Text(uninstaller + " /S" + here)},
      {"NoModify", Number(1)},
      {"NoRepair", Number(1)},
      // In KiB, rounded down.
      {"EstimatedSize", Number(SizeOfFiles(machine.Where(install.dir)) / 1024)},
      {"StartMenuFolder",
       Text(install.start_menu_folder.empty() ? flavour.title
                                              : install.start_menu_folder)},
  };
  // The value is absent, not empty, when the install made no folder above its own.
  if (!install.created_folder.empty()) {
    entry["CreatedFolder"] = Text(install.created_folder);
  }
  return entry;
}

std::map<std::string, std::string> SetupVersionInfo(const Flavour& flavour,
                                                    const std::string& version,
                                                    const std::string& role) {
  return {{"FILEVERSION", version + ".0"},
          {"CompanyName", "The sphere authors"},
          {"FileDescription", std::string(flavour.title) + " " + role},
          {"FileVersion", version},
          {"LegalCopyright", LicenceCopyright()},
          {"ProductName", flavour.title},
          {"ProductVersion", version}};
}

// ProductName is "Sphere" for both flavours here, unlike in SetupVersionInfo; the title, which
// tells them apart, is in FileDescription.
std::map<std::string, std::string> ProgramVersionInfo(
    const Flavour& flavour, const std::string& version) {
  return {{"FILEVERSION", version + ".0"},
          {"CompanyName", "The sphere authors"},
          {"FileDescription", flavour.title},
          {"FileVersion", version},
          {"InternalName", "sphere"},
          {"LegalCopyright", LicenceCopyright()},
          {"OriginalFilename", "sphere.exe"},
          {"ProductName", "Sphere"},
          {"ProductVersion", version}};
}

}  // namespace package_test
