#pragma once

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <vector>

#include "platform/colour.h"
#include "render/drawing_area.h"
#include "render/extended.h"
#include "render/grid.h"
#include "render/projection.h"
#include "render/x87_precision.h"

namespace render {

// Walks the grid over x and y from -1 in steps of `step` (above 0), column
// by column (x outer, y inner), and hands every point of the sphere's
// front half to `plot(x, y, z)`, in that order. A template, so that the
// plotter is inlined into the loop: measured, that is a tenth of a
// drawing's time. Every point has |x|, |y| <= 1 and 0 <= z <= 1: the
// values run from -1 up while they are at most 1, and 0 <= t <= 1.
//
// x and y run over one sequence, so its values and their squares in the
// wide format are worked out once, before the columns: the same numbers
// the walk would compute afresh at every point, bit for bit. Along the
// sequence the squares fall and then rise, and rounding keeps that order,
// so t = (1 - x^2) - y^2 rises and then falls: a column's front points are
// one run of y, found from either end. Its depths are worked out before
// its points are plotted, so that the square roots overlap instead of each
// waiting for the plot before it. The plotter is taken by value, so that
// what it holds is at hand, not behind a reference.
template <typename Plot>
void DrawSphereGrid(Extended step, Plot plot) {
  // Empty, so unused, where there is no x87 unit.
  [[maybe_unused]] const X87ExtendedPrecision precision;
  std::vector<double> values;
  std::vector<Extended> squares;
  for (double v = kGridStart; v <= kGridEnd; v = NextGridValue(v, step)) {
    values.push_back(v);
    squares.push_back(static_cast<Extended>(v) * v);
  }
  std::vector<double> zs(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    const Extended rest = Extended{1} - squares[i];
    std::size_t first = 0, end = values.size();
    while (first < end && rest - squares[first] < 0) ++first;
    while (end > first && rest - squares[end - 1] < 0) --end;
    // Unrolled, the counting is a quarter of what it was a point.
#pragma GCC unroll 4
    for (std::size_t j = first; j < end; ++j) {
      zs[j - first] = static_cast<double>(std::sqrt(rest - squares[j]));
    }
    // Locals, not the vectors: the plotter's calls could change what is in
    // memory for all the compiler knows, and it would load them again for
    // every point, and work out again what depends on x alone.
    const double x = values[i];
    const double* const y = values.data() + first;
    const double* const z = zs.data();
    for (std::size_t k = 0; k < end - first; ++k) plot(x, y[k], z[k]);
  }
}

// The Draw command: the grid in steps of 0.003.
template <typename Plot>
void DrawSphere(Plot&& plot) {
  DrawSphereGrid(kGridStep, plot);
}

// Projects one point of the sphere's front half onto the area, shades it
// against the light and writes it as one pixel. The size is read before
// the arithmetic.
// |x|, |y| <= 1 and 0 <= z <= 1 hold by the walk's making, so that is not
// tested again for each point, as ProjectAndShade does.
inline void PlotPoint(DrawingArea& area, double x, double y, double z) {
  const int width = area.Width();
  const int height = area.Height();
  if constexpr (FLT_EVAL_METHOD == 0) {
    const projection::SurePixel fast =
        projection::ProjectAndShadeInDouble(x, y, z, width, height);
    // A write of its own each way: the compiler then keeps the pixel in
    // registers, where one write after both would take it through memory.
    if (fast.sure) [[likely]] {
      area.SetPixel(fast.pixel.x, fast.pixel.y, fast.pixel.colour);
      return;
    }
  }
  const Pixel wide = ProjectAndShadeWide(x, y, z, width, height);
  area.SetPixel(wide.x, wide.y, wide.colour);
}

}  // namespace render
