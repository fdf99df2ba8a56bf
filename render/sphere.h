#pragma once

#include <cmath>

#include "render/drawing_area.h"
#include "render/extended.h"
#include "render/x87_precision.h"

namespace render {

// The grid runs from -1 in steps of 0.003, held in the wide format; the
// running value is advanced by addition so it carries every rounding.
inline constexpr Extended kGridStep = 0.003L;
inline constexpr double kGridStart = -1.0;
inline constexpr double kGridEnd = 1.0;

inline double NextGridValue(double v) {
  return static_cast<double>(static_cast<Extended>(v) + kGridStep);
}

// The Draw command: walks the grid column by column (x outer, y inner) and
// hands every point of the sphere's front half to `plot(x, y, z)`.
template <typename Plot>
void DrawSphere(Plot&& plot) {
  // The runtimes we build with start the GUI thread at 64 bits; this keeps
  // the picture exact should anything have lowered it since.
  UseX87ExtendedPrecision();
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
