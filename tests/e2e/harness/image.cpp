/*
 * Compares, crops and fills in-memory images. Differences walks two images of equal size and
 * leaves the verdict on each pixel to Near; Fill clips its rectangle through Intersect, while Crop
 * takes its own as given. Rectangles are half-open: x + width is the first column outside.
 */
#include "e2e/harness/image.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace e2e {
namespace {

std::string Hex(platform::TColor c) {
  // Seven characters and the NUL: 0x000000FF, with red in the low byte, gives #FF0000.
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", platform::SplitColor(c).r,
                platform::SplitColor(c).g, platform::SplitColor(c).b);
  return text;
}

}  // namespace

bool Near(platform::TColor a, platform::TColor b, int tolerance) {
  return std::abs(platform::SplitColor(a).r - platform::SplitColor(b).r) <=
             tolerance &&
         std::abs(platform::SplitColor(a).g - platform::SplitColor(b).g) <=
             tolerance &&
         std::abs(platform::SplitColor(a).b - platform::SplitColor(b).b) <=
             tolerance;
}

Rect Intersect(const Rect& a, const Rect& b) {
  const int left = std::max(a.x, b.x);
  const int top = std::max(a.y, b.y);
  const int right = std::min(a.x + a.width, b.x + b.width);
  const int bottom = std::min(a.y + a.height, b.y + b.height);
  // Rectangles that only touch do not meet: {0, 0, 10, 10} and {10, 0, 5, 5} give left 10 and
  // right 10. The test also keeps negative sizes from being returned.
  if (right <= left || bottom <= top) return {left, top, 0, 0};
  return {left, top, right - left, bottom - top};
}

Image Crop(const Image& image, const Rect& rect) {
  Image part(rect.width, rect.height, 0);
  for (int y = 0; y < rect.height; ++y) {
    for (int x = 0; x < rect.width; ++x) {
      part.At(x, y) = image.At(rect.x + x, rect.y + y);
    }
  }
  return part;
}

void Fill(Image& image, const Rect& rect, platform::TColor colour) {
  // On a 100 x 100 image {-5, -5, 10, 10} becomes {0, 0, 5, 5}. At checks no bounds, so the loops
  // depend on this.
  const Rect r = Intersect(rect, {0, 0, image.width, image.height});
  for (int y = r.y; y < r.y + r.height; ++y) {
    for (int x = r.x; x < r.x + r.width; ++x) image.At(x, y) = colour;
  }
}

std::string Differences(const Image& shown, const Image& expected,
                        int tolerance) {
  // The loops below read both images at the same coordinates, so the sizes must agree first.
  if (shown.width != expected.width || shown.height != expected.height) {
    return "shown " + std::to_string(shown.width) + " x " +
           std::to_string(shown.height) + ", expected " +
           std::to_string(expected.width) + " x " +
           std::to_string(expected.height);
  }
  constexpr int kListed = 5;
  int count = 0;
  std::string listed;
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      if (Near(shown.At(x, y), expected.At(x, y), tolerance)) continue;
      // The count goes on past the listing: with 7 differing pixels the text says 7 and lists 5.
      if (++count <= kListed) {
        listed += "\n  (" + std::to_string(x) + ", " + std::to_string(y) +
                  "): shown " + Hex(shown.At(x, y)) + ", expected " +
                  Hex(expected.At(x, y));
      }
    }
  }
  if (count == 0) return {};
  return std::to_string(count) + " pixels differ, first:" + listed;
}

}  // namespace e2e
