/*
 * Reads a PNG from memory through libpng in two steps, header then pixels, and repacks its RGBA
 * bytes into one 0xAARRGGBB number per pixel.
 */
#include "png_icon.h"

#include <png.h>

#include <stdexcept>
#include <string>

namespace icon_tools {

IconImage DecodePng(std::span<const std::uint8_t> file) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  // png_image is a plain C struct with no destructor, so libpng's read state is freed before the
  // throw.
  const auto fail = [&png](const std::string& what) {
    png_image_free(&png);
    throw std::runtime_error("PNG: " + what);
  };
  if (!png_image_begin_read_from_memory(&png, file.data(), file.size())) {
    fail(png.message);
  }
  // Checked from the header alone, before these numbers size the pixel buffer.
  if (png.width < 1 || png.height < 1 || png.width > kMaxIconDimension ||
      png.height > kMaxIconDimension) {
    fail("size " + std::to_string(png.width) + " x " +
         std::to_string(png.height) + " is out of range (1 to " +
         std::to_string(kMaxIconDimension) + ")");
  }
  // 8-bit RGBA from the simplified API has straight alpha.
  png.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr)) {
    fail(png.message);
  }
  IconImage image{static_cast<int>(png.width), static_cast<int>(png.height),
                  std::vector<std::uint32_t>(rgba.size() / 4)};
  for (std::size_t i = 0; i < image.argb.size(); ++i) {
    const std::uint8_t* px = &rgba[4 * i];
    // R, G, B, A of 0x11, 0x22, 0x33, 0x44 give 0x44112233. Widening first keeps high alphas out
    // of int's sign bit.
    image.argb[i] = std::uint32_t{px[3]} << 24 | std::uint32_t{px[0]} << 16 |
                    std::uint32_t{px[1]} << 8 | px[2];
  }
  return image;
}

}  // namespace icon_tools
