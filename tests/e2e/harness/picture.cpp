/*
 * Renders the sphere in memory as an image to compare a screen with, and counts figures from such
 * an image. DrawnPicture lays the renderer's pixels over a background; FiguresOf needs the same
 * background to tell drawn pixels from the rest.
 */
#include "e2e/harness/picture.h"

#include <algorithm>

#include "render/memory_area.h"
#include "render/sphere.h"

namespace e2e {

const Image& DrawnPicture() {
  // Rendered at the first call and then kept, so later callers share one image by reference.
  static const Image picture = DrawnPicture(kBackground);
  return picture;
}

Image DrawnPicture(platform::TColor background) {
  render::MemoryArea area(kDrawingArea.width, kDrawingArea.height);
  render::DrawSphere(
      [&](double x, double y, double z) { render::PlotPoint(area, x, y, z); });
  Image image(area.Width(), area.Height(), background);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (area.At(x, y) != render::MemoryArea::kUnset) {
        image.At(x, y) = area.At(x, y);
      }
    }
  }
  return image;
}

Figures FiguresOf(const Image& image, platform::TColor background) {
  Figures f;
  // The bounds start outside the image so that the first drawn pixel sets all four. With nothing
  // drawn, the minima stay at the image's size and the maxima at -1.
  f.min_x = image.width;
  f.min_y = image.height;
  f.max_x = f.max_y = -1;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const platform::TColor c = image.At(x, y);
      if (c == background) continue;
      ++f.drawn;
      f.blue10 += c == platform::RGBToColor(0, 0, 10);
      f.blue255 += c == platform::RGBToColor(0, 0, 255);
      f.black += c == 0;
      f.min_x = std::min(f.min_x, x);
      f.max_x = std::max(f.max_x, x);
      f.min_y = std::min(f.min_y, y);
      f.max_y = std::max(f.max_y, y);
    }
  }
  return f;
}

}  // namespace e2e
