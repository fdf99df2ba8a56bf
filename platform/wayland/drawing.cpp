/*
 * Rectangles and dotted frames come in an area's own coordinates and are cut to that area and
 * shifted by its top left corner on their way to the canvas.
 */
#include "drawing.h"

#include <algorithm>

namespace platform::wayland {

void CanvasSurface::FillRectangles(std::span<const Bounds> rectangles,
                                   TColor colour) {
  for (const Bounds& r : rectangles) {
    // In an area 100 wide, a rectangle with left -5 and width 20 gets left 0 and right 15, so 15
    // columns are filled.
    const int left = std::max(r.left, 0), top = std::max(r.top, 0);
    const int right = std::min(r.left + r.width, area_.width);
    const int bottom = std::min(r.top + r.height, area_.height);
    canvas_.Fill(
        {area_.left + left, area_.top + top, right - left, bottom - top},
        colour);
  }
}

void CanvasSurface::DrawFocusFrame(const Bounds& frame, TColor colour) {
  // Every other pixel along the frame, from its top left round, as a
  // one-pixel line dashed one on, one off draws it.
  const int right = frame.left + frame.width - 1;
  const int bottom = frame.top + frame.height - 1;
  // One count runs on through the four sides, and each side leaves its last corner to the next, so
  // the dots keep their rhythm round the corners.
  int step = 0;
  const auto dot = [&](int x, int y) {
    if (step++ % 2 == 0) Dot(x, y, colour);
  };
  for (int x = frame.left; x < right; ++x) dot(x, frame.top);
  for (int y = frame.top; y < bottom; ++y) dot(right, y);
  for (int x = right; x > frame.left; --x) dot(x, bottom);
  for (int y = bottom; y > frame.top; --y) dot(frame.left, y);
}

void CanvasSurface::Dot(int x, int y, TColor colour) {
  if (x < 0 || y < 0 || x >= area_.width || y >= area_.height) return;
  // The area itself may reach past the canvas, so the canvas's own edges are checked as well.
  const int at_x = area_.left + x, at_y = area_.top + y;
  if (at_x < 0 || at_y < 0 || at_x >= canvas_.width() ||
      at_y >= canvas_.height()) {
    return;
  }
  canvas_.Set(at_x, at_y, ShmPixel(colour));
}

}  // namespace platform::wayland
