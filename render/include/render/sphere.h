#pragma once

#include <cmath>

#include "render/drawing_area.h"
#include "render/extended.h"
#include "render/grid.h"
#include "render/x87_precision.h"

namespace render {

// The Draw command: walks the grid over x and y from -1 in steps of 0.003,
// column by column (x outer, y inner), and hands every point of the
// sphere's front half to `plot(x, y, z)`, in that order. A template, so
// that the plotter is inlined into the loop: measured, that is a tenth of
// a drawing's time.
template <typename Plot>
void DrawSphere(Plot&& plot) {
  // Empty, so unused, where there is no x87 unit.
  [[maybe_unused]] const X87ExtendedPrecision precision;
  for (double x = kGridStart; x <= kGridEnd; x = NextGridValue(x)) {
    const Extended rest = Extended{1} - static_cast<Extended>(x) * x;
    for (double y = kGridStart; y <= kGridEnd; y = NextGridValue(y)) {
      const Extended t = rest - static_cast<Extended>(y) * y;
      if (t < 0) continue;
      plot(x, y, static_cast<double>(std::sqrt(t)));
    }
  }
}

// Projects one surface point onto the area, shades it against the light
// and writes it as one pixel.
void PlotPoint(DrawingArea& area, double x, double y, double z);

}  // namespace render
