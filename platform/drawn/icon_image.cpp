/*
 * Converts an icon image between its stored bytes and IconImage. Both directions use the same
 * order, width, height, then pixels, so the size alone fixes the exact byte count, which is
 * checked before any pixel is read.
 */
#include "drawn/icon_image.h"

#include <stdexcept>
#include <string>

namespace platform::drawn {
namespace {

// The `index`th 32-bit little-endian number of `data`.
std::uint32_t Item(std::span<const std::uint8_t> data, std::size_t index) {
  // No bounds check: the caller must have made sure that 4 * index + 4 bytes are there.
  const std::uint8_t* p = data.data() + 4 * index;
  // Widened before the shift, since a byte of 128 or more moved up 24 bits would not fit an int.
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
         std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

// Appends `value` as a 32-bit little-endian number.
void Put(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) {
    out.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

}  // namespace

IconImage ReadIconImage(std::span<const std::uint8_t> data) {
  const auto fail = [](const std::string& what) {
    throw std::runtime_error("icon image: " + what);
  };
  if (data.size() < 8) {
    fail(std::to_string(data.size()) + " bytes hold no size");
  }
  const std::uint32_t width = Item(data, 0), height = Item(data, 1);
  if (width < 1 || height < 1 || width > kMaxIconDimension ||
      height > kMaxIconDimension) {
    fail("size " + std::to_string(width) + " x " + std::to_string(height) +
         " is out of range (1 to " + std::to_string(kMaxIconDimension) + ")");
  }
  // At most 1024 * 1024 pixels, so the byte count below cannot overflow.
  const std::size_t pixels = std::size_t{width} * height;
  // The two size numbers count as well: 2 x 3 pixels take 4 * (2 + 6) = 32 bytes, and longer data
  // is refused just as shorter is.
  if (data.size() != 4 * (2 + pixels)) {
    fail(std::to_string(width) + " x " + std::to_string(height) + " takes " +
         std::to_string(4 * (2 + pixels)) + " bytes, not " +
         std::to_string(data.size()));
  }
  IconImage image{static_cast<int>(width), static_cast<int>(height),
                  std::vector<std::uint32_t>(pixels)};
  for (std::size_t i = 0; i < pixels; ++i) image.argb[i] = Item(data, 2 + i);
  return image;
}

std::vector<std::uint8_t> IconImageBytes(const IconImage& image) {
  std::vector<std::uint8_t> out;
  out.reserve(4 * (2 + image.argb.size()));
  Put(out, static_cast<std::uint32_t>(image.width));
  Put(out, static_cast<std::uint32_t>(image.height));
  for (const std::uint32_t pixel : image.argb) Put(out, pixel);
  return out;
}

}  // namespace platform::drawn
