#pragma once

#include <cstdint>

namespace render {

// The 32-bit colour value: red in the lowest byte, then green, then blue;
// the top byte is 0.
using Color = std::uint32_t;

constexpr Color RGBToColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return Color{r} | Color{g} << 8 | Color{b} << 16;
}

constexpr std::uint8_t RedOf(Color c) { return c & 0xFF; }
constexpr std::uint8_t GreenOf(Color c) { return (c >> 8) & 0xFF; }
constexpr std::uint8_t BlueOf(Color c) { return (c >> 16) & 0xFF; }

}  // namespace render
