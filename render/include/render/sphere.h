#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "platform/colour.h"
#include "render/drawing_area.h"
#include "render/extended.h"
#include "render/grid.h"
#include "render/x87_precision.h"

namespace render {

// Walks the grid over x and y from -1 in steps of `step`, column by column
// (x outer, y inner), and hands every point of the sphere's front half to
// `plot(x, y, z)`, in that order. A template, so that the plotter is
// inlined into the loop: measured, that is a tenth of a drawing's time.
//
// x and y run over one sequence, so its values and their squares in the
// wide format are worked out once, before the columns: the same numbers
// the walk would compute afresh at every point, bit for bit. A column's
// depths are worked out before its points are plotted, so that the square
// roots overlap instead of each waiting for the plot before it.
template <typename Plot>
void DrawSphereGrid(Extended step, Plot&& plot) {
  // Empty, so unused, where there is no x87 unit.
  [[maybe_unused]] const X87ExtendedPrecision precision;
  std::vector<double> values;
  std::vector<Extended> squares;
  for (double v = kGridStart; v <= kGridEnd; v = NextGridValue(v, step)) {
    values.push_back(v);
    squares.push_back(static_cast<Extended>(v) * v);
  }
  // A column's front points: their y and z.
  std::vector<double> ys(values.size()), zs(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    const Extended rest = Extended{1} - squares[i];
    std::size_t front = 0;
    for (std::size_t j = 0; j < values.size(); ++j) {
      const Extended t = rest - squares[j];
      if (t < 0) continue;
      ys[front] = values[j];
      zs[front] = static_cast<double>(std::sqrt(t));
      ++front;
    }
    for (std::size_t k = 0; k < front; ++k) plot(values[i], ys[k], zs[k]);
  }
}

// The Draw command: the grid in steps of 0.003.
template <typename Plot>
void DrawSphere(Plot&& plot) {
  DrawSphereGrid(kGridStep, plot);
}

// Where a surface point lands on an area of that size, and its colour.
struct Pixel {
  int x, y;
  platform::TColor colour;
  bool operator==(const Pixel&) const = default;
};

// Projects the surface point (x, y, z) onto an area of `width` x `height`
// pixels and shades it against the light.
Pixel ProjectAndShade(double x, double y, double z, int width, int height);

// Projects one surface point onto the area, shades it against the light
// and writes it as one pixel. The size is read before the arithmetic.
inline void PlotPoint(DrawingArea& area, double x, double y, double z) {
  const int width = area.Width();
  const int height = area.Height();
  const Pixel pixel = ProjectAndShade(x, y, z, width, height);
  area.SetPixel(pixel.x, pixel.y, pixel.colour);
}

}  // namespace render
