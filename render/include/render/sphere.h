#pragma once

#include <functional>

#include "render/drawing_area.h"

namespace render {

// The Draw command: walks the grid over x and y from -1 in steps of 0.003,
// column by column (x outer, y inner), and hands every point of the
// sphere's front half to `plot(x, y, z)`, in that order.
void DrawSphere(const std::function<void(double x, double y, double z)>& plot);

// Projects one surface point onto the area, shades it against the light
// and writes it as one pixel.
void PlotPoint(DrawingArea& area, double x, double y, double z);

}  // namespace render
