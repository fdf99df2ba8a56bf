#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace icon_tools {

// One image of the application icon: 0xAARRGGBB with straight (not
// premultiplied) alpha, rows top-down.
struct IconImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
};

// The largest width or height accepted; an icon needs no more.
inline constexpr int kMaxIconDimension = 1024;

// Decodes one PNG file. Anything libpng cannot read, and an image larger
// than kMaxIconDimension, throws std::runtime_error with a one-line
// message.
IconImage DecodePng(std::span<const std::uint8_t> file);

}  // namespace icon_tools
