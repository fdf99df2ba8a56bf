#pragma once

#include "e2e/harness/image.h"
#include "platform/colour.h"

namespace e2e {

// Where the form puts its drawing area (PaintBox1), in client coordinates.
inline constexpr Rect kDrawingArea{9, 8, 501, 504};
// What the form shows where nothing is drawn: the button face colour.
inline constexpr platform::TColor kBackground =
    platform::RGBToColor(240, 240, 240);

// The drawing area as one Draw leaves it: the in-memory rendering, with the
// background where the renderer wrote nothing.
const Image& DrawnPicture();
// The same on another background: Wine's theme, say, has its own.
Image DrawnPicture(platform::TColor background);

// What the picture's figures are counted from.
struct Figures {
  int drawn = 0;  // pixels other than the background
  int blue10 = 0, blue255 = 0, black = 0;
  int min_x = 0, max_x = 0, min_y = 0, max_y = 0;
  bool operator==(const Figures&) const = default;
};
Figures FiguresOf(const Image& image,
                  platform::TColor background = kBackground);

}  // namespace e2e
