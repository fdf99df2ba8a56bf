#pragma once

#include <cstddef>
#include <vector>

#include "render/drawing_area.h"

namespace render {

// A drawing area held in memory, for the tests, the benchmarks and the icon
// maker; the program itself writes straight to the screen. Pixels never
// written read as kUnset. Writes outside the area are clipped.
class MemoryArea final : public DrawingArea {
 public:
  static constexpr platform::TColor kUnset = 0xFF000000;

  MemoryArea(int width, int height)
      : width_(width),
        height_(height),
        pixels_(static_cast<std::size_t>(width) * height, kUnset) {}

  int Width() const override { return width_; }
  int Height() const override { return height_; }

  void SetPixel(int x, int y, platform::TColor colour) override {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[Index(x, y)] = colour;
  }

  platform::TColor At(int x, int y) const { return pixels_[Index(x, y)]; }
  const std::vector<platform::TColor>& Pixels() const { return pixels_; }

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * width_ + x;
  }

  int width_;
  int height_;
  std::vector<platform::TColor> pixels_;
};

}  // namespace render
