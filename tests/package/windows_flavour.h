#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <string>

#include "package/pe_header.h"
#include "package/registry_listing.h"
#include "package/wine_machine.h"

namespace package_test {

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
void PrintTo(const Flavour& flavour, std::ostream* out);

inline constexpr Flavour kX86 = {"X86",   SPHERE_WINDOWS_BUILD, "windows",
                                 "x86",   kMachineI386,         "win32",
                                 "Sphere"};
inline constexpr Flavour kX64 = {
    "X64",   SPHERE_WINDOWS_X64_BUILD, "windows-x64", "x64", kMachineAmd64,
    "win64", "Sphere (64-bit)"};
inline constexpr Flavour kFlavours[] = {kX86, kX64};

// Where a flavour installs on a machine: a 32-bit one on a 64-bit machine
// in the 32-bit Program Files and registry view.
struct Place {
  std::string dir;
  std::string key;         // its Add or Remove Programs entry
  std::string start_menu;  // its Start-menu folder
};
Place PlaceOf(const Flavour& flavour, const WineMachine& machine);

// The Start-menu folder `folder` for all users.
std::string StartMenuFolder(const std::string& folder);

inline const std::set<std::string> kInstalledFiles = {
    "LICENSE.txt", "README.txt", "Uninstall.exe", "sphere.exe"};

// An install, as far as its entry tells of it.
struct Install {
  std::string version;
  std::string dir;
  std::string start_menu_folder;  // the flavour's title when empty
  std::string created_folder;     // the highest folder above `dir` it made
};
// This version in `dir`, into the flavour's Start-menu folder, in folders
// that were there.
Install InstalledIn(const std::string& dir);

// The Add or Remove Programs entry of `install` on `machine`, installed on
// the date `date` (YYYYMMDD).
RegistryValues EntryOf(const Flavour& flavour, const Install& install,
                       const WineMachine& machine, const std::string& date);

// The version information of the installer (`role` "Setup") and of its
// uninstaller ("Uninstall"), as Explorer shows it.
std::map<std::string, std::string> SetupVersionInfo(const Flavour& flavour,
                                                    const std::string& version,
                                                    const std::string& role);
// And of the program.
std::map<std::string, std::string> ProgramVersionInfo(
    const Flavour& flavour, const std::string& version);

}  // namespace package_test
