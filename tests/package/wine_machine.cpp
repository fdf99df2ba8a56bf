#include "package/wine_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string_view>
#include <utility>

#include "driver/sphere_program.h"
#include "driver/wine_support.h"
#include "package/file_tree.h"

namespace package_test {
namespace {

namespace fs = std::filesystem;

// Whether a key `reg query` lists is Wine's own or below it, in either
// registry view: HKEY_...\Software\Wine or ...\Software\Wow6432Node\Wine.
bool IsWinesOwnKey(std::string_view key) {
  for (std::string_view own :
       {"\\Software\\Wine", "\\Software\\Wow6432Node\\Wine"}) {
    const std::size_t at = key.find(own);
    if (at == std::string_view::npos) continue;
    const std::string_view rest = key.substr(at + own.size());
    if (rest.empty() || rest.front() == '\\') return true;
  }
  return false;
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
    bool wines_own = false;
    for (std::string line; std::getline(listing, line);) {
      if (line.ends_with('\r')) line.pop_back();
      if (line.starts_with("HKEY_")) wines_own = IsWinesOwnKey(line);
      if (!wines_own) trace.insert(std::string(key) + ": " + line);
    }
  }
  return trace;
}

}  // namespace package_test
