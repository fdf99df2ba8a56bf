#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace platform::x11 {

// One image of an icon file, as _NET_WM_ICON wants it: 0xAARRGGBB with
// straight (non-premultiplied) alpha, rows top-down.
struct IconImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
};

// The largest width or height accepted; the .ico format itself stops at 256.
inline constexpr int kMaxIconDimension = 1024;

// Decodes a Windows .ico file: every image, in the file's order. Entries may
// be 32-bpp BITMAPINFOHEADER DIBs or PNGs (8-bit RGBA, not interlaced).
// Anything else, and any malformed input, throws std::runtime_error with a
// one-line message; nothing outside `file` is ever read.
std::vector<IconImage> ReadIconFile(std::span<const std::uint8_t> file);

}  // namespace platform::x11
