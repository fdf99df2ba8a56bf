#pragma once

#include <cstdint>
#include <string>

namespace platform::atspi {

// The locale the environment names for one of AT-SPI's locale types
// (messages 0, collation 1, character types 2, money 3, numbers 4, times
// 5), as setlocale(category, "") takes it: LC_ALL, else the category's own
// variable, else LANG; "C" where none is set, where the one named is not
// installed, and for a type AT-SPI has no number for.
std::string EnvironmentLocale(std::uint32_t type);

}  // namespace platform::atspi
