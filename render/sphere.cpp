#include "render/sphere.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "rounding.h"
#include "wide_projection.h"

namespace render {
namespace {

// The viewpoint sits on the z axis at z = 5: -5 is both the numerator
// factor and the denominator addend of the projection.
constexpr double kEye = -5;
constexpr double kScale = 200;

// Light direction. 0.707107 is the six-digit decimal, not 1/sqrt(2).
constexpr double kLightX = 0.5;
constexpr double kLightY = 0.5;
constexpr double kLightZ = 0.707107;
constexpr double kFullIntensity = 255.0;
constexpr std::uint8_t kUnlitBlue = 10;

// Centre offset, rounded, plus half the extent; the sum keeps its low 32
// bits.
int ToPixel(std::int64_t offset, int extent) {
  const std::int64_t sum = offset + extent / 2;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(sum));
}

platform::TColor Blue(std::uint8_t blue) {
  return platform::RGBToColor(0, 0, blue);
}

// The fast path below, in double, gives the wide path's pixel wherever it
// does not fall back. Let u = 2^-53 and U <= u be the relative error of one
// rounding in double and in the wide format (U = 2^-64 for 80 bits), and
// |x|, |y| <= 1, 0 <= z <= 1 (else it falls back at once).
//
// Position. The offset is P = 1000 x / (5 - z), |P| <= 250. Here it is
// x * (-1000 / (z - 5)): three roundings, so |p - P| <= 3.0001 u |P| <
// 8.4e-14. The wide path rounds z - 5, the quotient and the product by 200
// (-5 x is exact in 64 bits): |W - P| <= 3.0001 U |P|, under 4.1e-17. So
// |p - W| < 8.5e-14 (1.7e-13 where U = u). Where p lies farther than that
// from every half, W lies strictly between the same two halves, and both
// round to the same integer whatever the rule for halves.
//
// Brightness. B = 0.5 x + 0.5 y + c z, c the double nearest 0.707107; the
// halves are exact, |0.5 x + 0.5 y| <= 1, c z <= 0.7072, |B| <= 1.7072.
// Here the product and the two sums round: |b - B| <= (1 + 0.7072 +
// 1.7072) u (1 + u) < 3.42 u. The wide path rounds the same three, then
// stores a double: |b' - B| <= 3.42 U + 1.7072 u. So |b - b'| < 5.13 u <
// 5.7e-16 (7.6e-16 where U = u, the store then exact): where |b| is above
// that, b' has the sign of b and is not 0.
//
// Blue. The wide path's 255 b' is exact (61 bits; where U = u it rounds,
// by at most 436 u); here 255 b rounds once, by at most 436 u: |255 b -
// 255 b'| <= 255 * 5.13 u + 436 u < 2.0e-13 (3.4e-13 where U = u).
//
// The margins are those bounds rounded up to a power of two, and then
// some. Where double is carried wider (x87 code, FLT_EVAL_METHOD 2), the
// rounding by a shift below would not round: there the wide path is all.
constexpr double kHalfMargin = 0x1p-40;  // 9.1e-13
constexpr double kSignMargin = 0x1p-48;  // 3.6e-15
constexpr double kClearOfHalf = 0.5 - kHalfMargin;

// Added to a double below 2^51 in magnitude, 1.5 * 2^52 leaves it no
// binary places below the units: the sum holds the value rounded to an
// integer as the default rounding mode rounds (to nearest, halves to
// even), and its low bits are that integer.
constexpr double kRoundingShift = 0x1.8p52;

std::int64_t IntegerOf(double shifted) {
  return std::bit_cast<std::int64_t>(shifted) -
         std::bit_cast<std::int64_t>(kRoundingShift);
}

// How far v lies from the integer it was rounded to, `shifted`. Exact: v
// and that integer share v's last binary place.
double RoundingError(double v, double shifted) {
  return std::fabs(v - (shifted - kRoundingShift));
}

}  // namespace

Pixel ProjectAndShadeWide(double x, double y, double z, int width, int height) {
  const Extended eye = kEye, scale = kScale;
  const Extended depth = static_cast<Extended>(z) + eye;
  const int px = ToPixel(RoundHalfEven(eye * x / depth * scale), width);
  const int py = ToPixel(RoundHalfEven(eye * y / depth * scale), height);

  const double b = static_cast<double>(static_cast<Extended>(kLightX) * x +
                                       static_cast<Extended>(kLightY) * y +
                                       static_cast<Extended>(kLightZ) * z);
  const std::uint8_t blue =
      b > 0 ? static_cast<std::uint8_t>(
                  RoundHalfEven(b * static_cast<Extended>(kFullIntensity)))
            : kUnlitBlue;
  return {px, py, Blue(blue)};
}

Pixel ProjectAndShade(double x, double y, double z, int width, int height) {
  if constexpr (FLT_EVAL_METHOD != 0) {
    return ProjectAndShadeWide(x, y, z, width, height);
  }
  const double scale = kEye * kScale / (z + kEye);
  const double px = x * scale, py = y * scale;
  const double b = kLightX * x + kLightY * y + kLightZ * z;
  const double blue = b * kFullIntensity;
  const double sx = px + kRoundingShift, sy = py + kRoundingShift,
               sb = blue + kRoundingShift;
  // One branch for all the tests, most of them always true: written with
  // & so that they cost no jump each. NaN fails them.
  const bool in_bounds =
      (std::fabs(x) <= 1) & (std::fabs(y) <= 1) & (z >= 0) & (z <= 1);
  const bool lit = b > kSignMargin;
  const bool clear =
      (RoundingError(px, sx) < kClearOfHalf) &
      (RoundingError(py, sy) < kClearOfHalf) &
      (lit ? RoundingError(blue, sb) < kClearOfHalf : b < -kSignMargin);
  if (!(in_bounds & clear)) return ProjectAndShadeWide(x, y, z, width, height);
  return {ToPixel(IntegerOf(sx), width), ToPixel(IntegerOf(sy), height),
          Blue(lit ? static_cast<std::uint8_t>(IntegerOf(sb)) : kUnlitBlue)};
}

}  // namespace render
