// Makes the application icon "MAINICON" from the renderer's own picture.
//
//   make_icon OUTPUT_DIR
//
// writes OUTPUT_DIR/icons/sphere-<N>.png for N = 256, 128, 64, 48, 32, 16,
// 8-bit RGBA through libpng. The downsampling is computed in integers, so
// the pixels are the same on every machine that draws the same picture.
// (icotool packs the PNGs into the .ico that the Windows build carries;
// the `icons` target runs both.)

#include <png.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "render/memory_area.h"
#include "render/sphere.h"

namespace {

constexpr int kAreaWidth = 501;
constexpr int kAreaHeight = 504;
constexpr std::array<int, 6> kSizes = {256, 128, 64, 48, 32, 16};

// Straight (non-premultiplied) RGBA, rows top-down.
struct Image {
  int size = 0;
  std::vector<std::array<std::uint8_t, 4>> rgba;
};

// The picture's square: the drawn pixels' bounding box, which must be square.
struct Crop {
  int left = 0, top = 0, size = 0;
};

Crop FindDisc(const render::MemoryArea& area) {
  int min_x = area.Width(), min_y = area.Height(), max_x = -1, max_y = -1;
  for (int y = 0; y < area.Height(); ++y) {
    for (int x = 0; x < area.Width(); ++x) {
      if (area.At(x, y) == render::MemoryArea::kUnset) continue;
      min_x = std::min(min_x, x);
      max_x = std::max(max_x, x);
      min_y = std::min(min_y, y);
      max_y = std::max(max_y, y);
    }
  }
  if (max_x < 0) throw std::runtime_error("the renderer drew nothing");
  if (max_x - min_x != max_y - min_y) {
    throw std::runtime_error("the drawn disc is not square");
  }
  return {min_x, min_y, max_x - min_x + 1};
}

// Box filter from the crop's S x S pixels to N x N. In units of 1/N of a
// source pixel, source pixel s spans [s*N, (s+1)*N) and target pixel i spans
// [i*S, (i+1)*S); their overlap is the weight, an integer.
Image Downsample(const render::MemoryArea& area, const Crop& crop, int n) {
  const std::int64_t s = crop.size;
  const std::int64_t total = s * s;  // summed weight of one target pixel
  Image out{n, std::vector<std::array<std::uint8_t, 4>>(
                   static_cast<std::size_t>(n) * n)};
  for (int ty = 0; ty < n; ++ty) {
    for (int tx = 0; tx < n; ++tx) {
      std::int64_t covered = 0;
      std::array<std::int64_t, 3> sum = {0, 0, 0};
      const std::int64_t x0 = tx * s, x1 = (tx + 1) * s;
      const std::int64_t y0 = ty * s, y1 = (ty + 1) * s;
      for (std::int64_t sy = y0 / n; sy * n < y1; ++sy) {
        const std::int64_t wy =
            std::min(y1, (sy + 1) * n) - std::max(y0, sy * n);
        for (std::int64_t sx = x0 / n; sx * n < x1; ++sx) {
          const std::int64_t wx =
              std::min(x1, (sx + 1) * n) - std::max(x0, sx * n);
          const platform::TColor c = area.At(crop.left + static_cast<int>(sx),
                                             crop.top + static_cast<int>(sy));
          if (c == render::MemoryArea::kUnset) continue;
          const std::int64_t w = wx * wy;
          covered += w;
          sum[0] += w * platform::SplitColor(c).r;
          sum[1] += w * platform::SplitColor(c).g;
          sum[2] += w * platform::SplitColor(c).b;
        }
      }
      auto& px = out.rgba[static_cast<std::size_t>(ty) * n + tx];
      const auto alpha =
          static_cast<std::uint8_t>((255 * covered + total / 2) / total);
      if (alpha == 0) {
        px = {0, 0, 0, 0};
        continue;
      }
      for (int k = 0; k < 3; ++k) {
        px[k] = static_cast<std::uint8_t>((sum[k] + covered / 2) / covered);
      }
      px[3] = alpha;
    }
  }
  return out;
}

void WritePng(const std::filesystem::path& path, const Image& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.size);
  png.height = static_cast<png_uint_32>(image.size);
  png.format = PNG_FORMAT_RGBA;  // 8 bits, straight alpha
  if (!png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0,
                               nullptr)) {
    throw std::runtime_error("cannot write " + path.string() + ": " +
                             png.message);
  }
}

void MakeIcon(const std::filesystem::path& out_dir) {
  render::MemoryArea area(kAreaWidth, kAreaHeight);
  render::DrawSphere(
      [&](double x, double y, double z) { render::PlotPoint(area, x, y, z); });
  const Crop crop = FindDisc(area);

  const std::filesystem::path icons_dir = out_dir / "icons";
  std::error_code error;
  std::filesystem::create_directories(icons_dir, error);
  if (error) {
    throw std::runtime_error("cannot create " + icons_dir.string() + ": " +
                             error.message());
  }
  for (const int n : kSizes) {
    WritePng(icons_dir / ("sphere-" + std::to_string(n) + ".png"),
             Downsample(area, crop, n));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '\0') {
    std::fprintf(stderr, "usage: make_icon OUTPUT_DIR\n");
    return 1;
  }
  try {
    MakeIcon(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_icon: %s\n", e.what());
    return 1;
  }
  return 0;
}
