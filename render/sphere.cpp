#include "render/sphere.h"

#include <cstdint>

#include "rounding.h"

namespace render {
namespace {

// The viewpoint sits on the z axis at z = 5: -5 is both the numerator
// factor and the denominator addend of the projection.
constexpr Extended kEye = -5;
constexpr Extended kScale = 200;

// Light direction. 0.707107 is the six-digit decimal, not 1/sqrt(2).
constexpr double kLightX = 0.5;
constexpr double kLightY = 0.5;
constexpr double kLightZ = 0.707107;
constexpr Extended kFullIntensity = 255.0;
constexpr std::uint8_t kUnlitBlue = 10;

// Centre offset plus half the extent; the sum keeps its low 32 bits.
inline int ToPixel(Extended offset, int extent) {
  const std::int64_t sum = RoundHalfEven(offset) + extent / 2;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(sum));
}

}  // namespace

void PlotPoint(DrawingArea& area, double x, double y, double z) {
  const Extended depth = static_cast<Extended>(z) + kEye;
  const int px = ToPixel(kEye * x / depth * kScale, area.Width());
  const int py = ToPixel(kEye * y / depth * kScale, area.Height());

  const double b = static_cast<double>(static_cast<Extended>(kLightX) * x +
                                       static_cast<Extended>(kLightY) * y +
                                       static_cast<Extended>(kLightZ) * z);
  const std::uint8_t blue =
      b > 0 ? static_cast<std::uint8_t>(RoundHalfEven(b * kFullIntensity))
            : kUnlitBlue;
  area.SetPixel(px, py, platform::RGBToColor(0, 0, blue));
}

}  // namespace render
