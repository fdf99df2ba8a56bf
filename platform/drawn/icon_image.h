#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace platform::drawn {

// One image of the application icon: 0xAARRGGBB with straight
// (non-premultiplied) alpha, rows top-down, as _NET_WM_ICON wants it.
struct IconImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
};

// The largest width or height accepted; an icon needs no more.
inline constexpr int kMaxIconDimension = 1024;

// One image as the executable carries it, made from its PNG at build time
// (tools/icon_pixels), so that nothing is decoded at start: width, height,
// then the pixels, each a 32-bit little-endian number. Anything else, and
// an image larger than kMaxIconDimension, throws std::runtime_error with a
// one-line message.
IconImage ReadIconImage(std::span<const std::uint8_t> data);

// The same form written: what ReadIconImage reads back as `image`.
std::vector<std::uint8_t> IconImageBytes(const IconImage& image);

}  // namespace platform::drawn
