#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace package_test {

// The whole of a file, byte for byte; empty when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace package_test
