#include "package/wine_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string_view>
#include <utility>

#include "e2e/harness/sphere_program.h"
#include "e2e/harness/wine_support.h"
#include "package/file_tree.h"

namespace package_test {
namespace {

namespace fs = std::filesystem;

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

}  // namespace

std::string OnDriveZ(const fs::path& file) {
  std::string path = "Z:" + file.string();
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

WineMachine::WineMachine(fs::path prefix, const char* wine_arch)
    : prefix_(std::move(prefix)), arch_(wine_arch) {}

WineMachine::~WineMachine() {
  if (fs::exists(prefix_)) {
    EXPECT_TRUE(e2e::WaitForWineToEnd(prefix_)) << "Wine did not end";
  }
}

void WineMachine::Make(const fs::path& program) {
  e2e::PrepareWine({WINE_RUN, arch_, prefix_.string(), program.string()});
}

std::vector<std::string> WineMachine::Command(
    const std::vector<std::string>& argv) const {
  std::vector<std::string> command = {WINE_RUN, arch_, prefix_.string()};
  command.insert(command.end(), argv.begin(), argv.end());
  return command;
}

e2e::Command WineMachine::OnDisplay(const std::vector<std::string>& argv,
                                    const std::string& display) const {
  return e2e::OnDisplay({Command(argv), e2e::EnvironmentWith({})}, display);
}

Outcome WineMachine::Run(const std::vector<std::string>& argv,
                         const std::string& display) const {
  if (display.empty()) return RunCommand(Command(argv));
  return RunCommand(Command(argv), {"DISPLAY=" + display});
}

Outcome WineMachine::RunToTheEnd(const std::vector<std::string>& argv) const {
  Outcome outcome = Run(argv);
  EXPECT_TRUE(e2e::WaitForWineToEnd(prefix_)) << "Wine did not end";
  return outcome;
}

fs::path WineMachine::Where(const std::string& windows_path) const {
  std::string path = windows_path.substr(3);
  std::replace(path.begin(), path.end(), '\\', '/');
  return prefix_ / "drive_c" / path;
}

std::map<std::string, RegistryValues> WineMachine::Registry(
    const std::string& key) const {
  return ParseRegistry(Run({"reg", "query", key, "/s", "/reg:64"}).out);
}

RegistryValues WineMachine::Values(const std::string& key) const {
  return Registry(key)[key];
}

std::map<std::string, std::string> WineMachine::SphereEntries() const {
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

std::multiset<std::string> WineMachine::Trace() const {
  std::multiset<std::string> trace;
  for (const std::string& file : TreeOf(prefix_ / "drive_c", "Temp")) {
    trace.insert("file " + file);
  }
  for (const char* key : {"HKLM\\Software", "HKCU\\Software"}) {
    std::istringstream listing(Run({"reg", "query", key, "/s", "/reg:64"}).out);
    bool judged = false;
    for (std::string line; std::getline(listing, line);) {
      if (line.ends_with('\r')) line.pop_back();
      if (line.starts_with("HKEY_")) judged = IsAnInstallersKey(line);
      if (judged) trace.insert(std::string(key) + ": " + line);
    }
  }
  return trace;
}

}  // namespace package_test
