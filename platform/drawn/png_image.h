#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace platform::drawn {

// One image of the application icon: 0xAARRGGBB with straight
// (non-premultiplied) alpha, rows top-down.
struct IconImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
};

// The largest width or height accepted; an icon needs no more.
inline constexpr int kMaxIconDimension = 1024;

// Decodes one PNG file, as the executable carries each size of its icon
// where the OS has no icon resource. Anything libpng cannot read, and an
// image larger than kMaxIconDimension, throws std::runtime_error with a
// one-line message.
IconImage DecodePng(std::span<const std::uint8_t> file);

}  // namespace platform::drawn
