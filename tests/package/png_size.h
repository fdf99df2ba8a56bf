#pragma once

#include <filesystem>
#include <optional>
#include <ostream>

namespace package_test {

struct Size {
  unsigned width, height;
  bool operator==(const Size&) const = default;
};

inline void PrintTo(const Size& size, std::ostream* out) {
  *out << size.width << " x " << size.height;
}

// The width and height a PNG file's header gives; nothing for a file that
// does not start with the PNG signature and an IHDR chunk.
std::optional<Size> PngSize(const std::filesystem::path& file);

}  // namespace package_test
