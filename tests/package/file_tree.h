#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

namespace package_test {

// Every file and folder below `dir`, by its path from there, less those
// below any folder named `skip`; nothing when `dir` is not there.
std::set<std::string> TreeOf(const std::filesystem::path& dir,
                             const std::string& skip = "");

// The bytes of the files below `dir`; none when `dir` is not there.
std::uintmax_t SizeOfFiles(const std::filesystem::path& dir);

}  // namespace package_test
