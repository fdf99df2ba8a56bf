#pragma once

#include <cstdint>

namespace platform {

// The component library's colour value: red in the lowest byte, then green,
// then blue; the top byte is 0. It is laid out as Windows' COLORREF.
using TColor = std::uint32_t;

constexpr TColor RGBToColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return TColor{r} | TColor{g} << 8 | TColor{b} << 16;
}

struct Rgb {
  std::uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

constexpr Rgb SplitColor(TColor c) {
  return {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
          static_cast<std::uint8_t>(c >> 16)};
}

}  // namespace platform
