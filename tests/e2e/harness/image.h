#pragma once

#include <string>
#include <vector>

#include "platform/colour.h"

namespace e2e {

struct Rect {
  int x, y, width, height;
};

// The intersection; empty (0 x 0) when they do not meet.
Rect Intersect(const Rect& a, const Rect& b);

// Pixels row by row, as platform::TColor values (0x00BBGGRR).
struct Image {
  int width = 0;
  int height = 0;
  std::vector<platform::TColor> pixels;

  Image() = default;
  Image(int w, int h, platform::TColor fill)
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}

  platform::TColor At(int x, int y) const { return pixels[Index(x, y)]; }
  platform::TColor& At(int x, int y) { return pixels[Index(x, y)]; }

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * width + x;
  }
};

// The part of `image` inside `rect`, which must lie within it.
Image Crop(const Image& image, const Rect& rect);
// Sets the part of `image` inside `rect` (clipped to it) to `colour`.
void Fill(Image& image, const Rect& rect, platform::TColor colour);

// Whether every channel of the one is within `tolerance` of the other's.
bool Near(platform::TColor a, platform::TColor b, int tolerance);

// Empty when the images have one size and every channel of every pixel is
// within `tolerance`; else how many pixels differ, with the first few.
std::string Differences(const Image& shown, const Image& expected,
                        int tolerance = 0);

}  // namespace e2e
