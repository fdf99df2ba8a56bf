/*
 * Computes a point's pixel and colour in the wide format, one rounding after another, as the
 * reference result for points where the fast path is unsure.
 */
#include "render/projection.h"

#include <cstdint>

#include "rounding.h"

namespace render {

using namespace projection;

Pixel ProjectAndShadeWide(double x, double y, double z, int width, int height) {
  const Extended eye = kEye, scale = kScale;
  const Extended depth = static_cast<Extended>(z) + eye;
  const int px = ToPixel(RoundHalfEven(eye * x / depth * scale), width);
  const int py = ToPixel(RoundHalfEven(eye * y / depth * scale), height);

  // Rounded to double before the sign test and the product with 255; the fast path's error bounds
  // count on this store.
  const double b = static_cast<double>(static_cast<Extended>(kLightX) * x +
                                       static_cast<Extended>(kLightY) * y +
                                       static_cast<Extended>(kLightZ) * z);
  const std::uint8_t blue =
      b > 0 ? static_cast<std::uint8_t>(
                  RoundHalfEven(b * static_cast<Extended>(kFullIntensity)))
            : kUnlitBlue;
  return {px, py, Blue(blue)};
}

}  // namespace render
