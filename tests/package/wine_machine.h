#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "e2e/harness/child_process.h"
#include "package/registry_listing.h"
#include "package/run.h"

namespace package_test {

// Add or Remove Programs, in the 64-bit view of a 64-bit machine's
// registry and in its 32-bit view, which lies below Wow6432Node.
inline constexpr const char* kUninstallKey =
    "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\"
    "Uninstall";
inline constexpr const char* kUninstallKey32On64 =
    "HKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\Microsoft\\Windows\\"
    "CurrentVersion\\Uninstall";

// A Windows path to a file outside the prefix, through Wine's drive Z:.
std::string OnDriveZ(const std::filesystem::path& file);

// A Wine prefix of one width in a scratch directory: a Windows machine.
class WineMachine {
 public:
  WineMachine(std::filesystem::path prefix, const char* wine_arch);
  // Waits for Wine's processes of the prefix to end.
  ~WineMachine();
  WineMachine(const WineMachine&) = delete;
  WineMachine& operator=(const WineMachine&) = delete;

  bool Is64Bit() const { return arch_ == "win64"; }
  std::string Prefix() const { return prefix_.string(); }

  // Makes the prefix, for `program` to run in it; throws as PrepareWine
  // does.
  void Make(const std::filesystem::path& program);

  // The command line that runs `argv` under Wine here.
  std::vector<std::string> Command(const std::vector<std::string>& argv) const;
  e2e::Command OnDisplay(const std::vector<std::string>& argv,
                         const std::string& display) const;

  // Runs `argv` under Wine here to its end, on `display` where given.
  Outcome Run(const std::vector<std::string>& argv,
              const std::string& display = "") const;
  // So too, and then waits for Wine's own processes to end: by then so has
  // whatever the program started.
  Outcome RunToTheEnd(const std::vector<std::string>& argv) const;

  // Where a Windows path on drive C: lies in the prefix.
  std::filesystem::path Where(const std::string& windows_path) const;

  // The keys below `key` (and `key`), each with its values, in the 64-bit
  // view of the registry on a 64-bit machine.
  std::map<std::string, RegistryValues> Registry(const std::string& key) const;
  RegistryValues Values(const std::string& key) const;

  // The Add or Remove Programs entries of Sphere of either width, by key,
  // with their display names.
  std::map<std::string, std::string> SphereEntries() const;

  // What an installer may change, line by line: the prefix's files and
  // folders, but for the users' Temp folders, where Windows removes what an
  // uninstaller leaves at its next start; and the machine's and the user's
  // software settings (both views) of the keys an installer may write.
  std::multiset<std::string> Trace() const;

 private:
  std::filesystem::path prefix_;
  std::string arch_;
};

}  // namespace package_test
