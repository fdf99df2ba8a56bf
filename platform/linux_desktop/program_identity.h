#pragma once

#include <string>
#include <string_view>

namespace platform::linux_desktop {

// How the desktop knows this program, on X11 and on Wayland alike.
struct ProgramIdentity {
  // The executable's file name, "sphere": X11's WM_CLASS name, Wayland's
  // app_id, and what starts every line the program writes of its own.
  std::string res_name;
  std::string res_class;  // the same with a capital first letter, "Sphere"
  std::string title;      // the file name without its extension
  std::string host;       // this machine's name, for WM_CLIENT_MACHINE
};

// Worked out once, on first use.
const ProgramIdentity& ThisProgram();

// The parts of ThisProgram() that derive from the file name.
std::string ClassNameOf(std::string_view file_name);
std::string TitleOf(std::string_view file_name);

}  // namespace platform::linux_desktop
