/*
 * Derives the program's names from its executable's file name and adds the machine's name, all
 * kept for the life of the process.
 */
#include "posix/program_identity.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <system_error>

namespace platform::posix {
namespace {

std::string ExecutableFileName() {
  std::error_code error;
  const std::filesystem::path exe =
      std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error && exe.has_filename()) return exe.filename().string();
  // No /proc: the name we were started under.
  return program_invocation_short_name;
}

std::string HostName() {
  // gethostname may leave a cut name unterminated; the last byte, withheld from it, stays zero and
  // ends the string.
  char name[HOST_NAME_MAX + 1] = {};
  if (gethostname(name, sizeof name - 1) != 0) return "localhost";
  return name;
}

}  // namespace

std::string ClassNameOf(std::string_view file_name) {
  std::string name(file_name);
  if (!name.empty()) {
    // toupper is undefined for negative values, which a plain char past ASCII can be, hence the
    // unsigned char.
    name[0] =
        static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  }
  return name;
}

std::string TitleOf(std::string_view file_name) {
  // A leading dot starts a hidden file's name, not an extension.
  const std::size_t dot = file_name.rfind('.');
  // "a.tar.gz" gives "a.tar", while ".sphere" stays whole.
  if (dot == std::string_view::npos || dot == 0) return std::string(file_name);
  return std::string(file_name.substr(0, dot));
}

const ProgramIdentity& ThisProgram() {
  static const ProgramIdentity identity = [] {
    const std::string file = ExecutableFileName();
    return ProgramIdentity{file, ClassNameOf(file), TitleOf(file), HostName()};
  }();
  return identity;
}

}  // namespace platform::posix
