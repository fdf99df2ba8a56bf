#pragma once

#include "render/extended.h"

namespace render {

// The grid runs from -1 in steps of 0.003, held in the wide format; the
// running value is advanced by addition so it carries every rounding.
inline constexpr Extended kGridStep = 0.003L;
inline constexpr double kGridStart = -1.0;
inline constexpr double kGridEnd = 1.0;

inline double NextGridValue(double v, Extended step = kGridStep) {
  return static_cast<double>(static_cast<Extended>(v) + step);
}

}  // namespace render
