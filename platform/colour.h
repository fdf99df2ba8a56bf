#pragma once

#include <cstdint>

namespace platform {

// The component library's colour value: red in the lowest byte, then green,
// then blue, top byte 0 (the layout RGBToColor builds).
using TColor = std::uint32_t;

struct Rgb {
  std::uint8_t r, g, b;
};

constexpr Rgb SplitColor(TColor c) {
  return {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
          static_cast<std::uint8_t>(c >> 16)};
}

// The desktop's button face, which a form shows behind its controls.
inline constexpr TColor kButtonFace = 0x00F0F0F0;

}  // namespace platform
