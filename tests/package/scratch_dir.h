#pragma once

#include <filesystem>

namespace package_test {

// A new empty directory, removed with all it holds when the object ends.
// By default under the build folder: the Windows tests' Wine prefixes take
// over a gigabyte each, and where the system's temporary folder is a tmpfs,
// in memory, a few tests at once fill it (Wine then finds its DLLs cut
// short: "could not load kernel32.dll, status c0000135").
class ScratchDir {
 public:
  ScratchDir();
  // Under `parent`, which must be there.
  explicit ScratchDir(const std::filesystem::path& parent);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace package_test
