#pragma once

#include <string>
#include <string_view>

namespace platform::posix {

// How the window manager, the session and screen readers know this
// program.
struct ProgramIdentity {
  std::string res_name;   // the executable's file name, "sphere"
  std::string res_class;  // the same with a capital first letter, "Sphere"
  std::string title;      // the file name without its extension
  std::string host;       // this machine's name, for WM_CLIENT_MACHINE
};

// Worked out once, on first use.
const ProgramIdentity& ThisProgram();

// The parts of ThisProgram() that derive from the file name.
std::string ClassNameOf(std::string_view file_name);
std::string TitleOf(std::string_view file_name);

}  // namespace platform::posix
