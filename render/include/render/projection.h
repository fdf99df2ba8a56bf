#pragma once

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "platform/colour.h"

namespace render {

// Where a surface point lands on an area of that size, and its colour.
struct Pixel {
  int x, y;
  platform::TColor colour;
  bool operator==(const Pixel&) const = default;
};

// ProjectAndShade as the picture is defined: every product, quotient and
// sum in the wide format, one after the other. The fast path falls back on
// it, and the tests hold the fast path against it.
Pixel ProjectAndShadeWide(double x, double y, double z, int width, int height);

namespace projection {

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
inline int ToPixel(std::int64_t offset, int extent) {
  const std::int64_t sum = offset + extent / 2;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(sum));
}

inline platform::TColor Blue(std::uint8_t blue) {
  return platform::RGBToColor(0, 0, blue);
}

// The fast path below, in double, gives the wide path's pixel wherever it
// does not fall back. Let u = 2^-53 and U <= u be the relative error of one
// rounding in double and in the wide format (U = 2^-64 for 80 bits), and
// |x|, |y| <= 1, 0 <= z <= 1: ProjectAndShade tests that, and the walk's
// points meet it by their making.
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
// stores a double: |b' - B| <= 3.42 U + 1.7072 u. So |b - b'| < 5.13 u
// (6.8 u where U = u, the store then exact).
//
// Blue. The wide path's W = 255 b' is exact (61 bits; where U = u it
// rounds, by at most 436 u); it is drawn when b' > 0, as W rounded. Here
// v = 510 b + 0.5 rounds twice, each by at most 2^-44 (|v| < 1024): |v -
// (2 W + 0.5)| <= 510 * 6.8 u + 2 * 436 u + 2^-43 < 6.0e-13. Where v lies
// farther than that from every half, so does 2 W + 0.5, between the same
// two, N - 0.5 and N + 0.5 for the integer N that v rounds to: then W lies
// strictly between (N - 1) / 2 and N / 2, one of them an integer and the
// other a half. So W is not 0, b' > 0 exactly where N > 0, and W rounds to
// N / 2 rounded down: one test for the sign and the blue alike.
//
// The margin is the largest of those bounds rounded up to a power of two.
// Where double is carried wider (x87 code, FLT_EVAL_METHOD 2), the rounding
// by a shift below would not round: there the wide path is all.
constexpr double kHalfMargin = 0x1p-40;  // 9.1e-13
constexpr double kClearOfHalf = 0.5 - kHalfMargin;

// Added to a double below 2^51 in magnitude, 1.5 * 2^52 leaves it no
// binary places below the units: the sum holds the value rounded to an
// integer as the default rounding mode rounds (to nearest, halves to
// even), and its low bits are that integer.
constexpr double kRoundingShift = 0x1.8p52;

// How far v lies from the integer it was rounded to, `shifted`. Exact: v
// and that integer share v's last binary place.
inline double RoundingError(double v, double shifted) {
  return std::fabs(v - (shifted - kRoundingShift));
}

// The low bits of a shifted value are those of its integer: the shift's
// own low 32 bits are 0.
inline std::uint32_t LowBits(double shifted) {
  return static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(shifted));
}

// ToPixel of the integer a shifted value holds: its low 32 bits plus half
// the extent, the sum kept to 32 bits.
inline int PixelOf(double shifted, int extent) {
  return static_cast<std::int32_t>(LowBits(shifted) +
                                   static_cast<std::uint32_t>(extent / 2));
}

// Two doubles side by side in one vector register (SSE2, NEON), so that
// the two positions cost the instructions of one: a GCC extension. Used
// inside a function only: where double is carried wider there may be no
// vector registers, and passing one would change the calling convention.
using DoublePair = double __attribute__((vector_size(2 * sizeof(double))));
using BitsPair =
    std::uint64_t __attribute__((vector_size(2 * sizeof(std::uint64_t))));
constexpr std::uint64_t kMagnitudeBits = ~(std::uint64_t{1} << 63);

// The fast path for |x|, |y| <= 1, 0 <= z <= 1: the pixel, and whether it
// is sure to be the wide path's. Not where double is carried wider.
struct SurePixel {
  Pixel pixel;
  bool sure;
};

inline SurePixel ProjectAndShadeInDouble(double x, double y, double z,
                                         int width, int height) {
  const double scale = kEye * kScale / (z + kEye);
  const DoublePair p = DoublePair{x, y} * scale;
  const double b = kLightX * x + kLightY * y + kLightZ * z;
  const double v = b * (2 * kFullIntensity) + 0.5;
  const DoublePair s = p + kRoundingShift;
  const double sv = v + kRoundingShift;
  // One test for all three: the farthest from its integer.
  const DoublePair e = std::bit_cast<DoublePair>(
      std::bit_cast<BitsPair>(p - (s - kRoundingShift)) & kMagnitudeBits);
  const double farthest = std::max(std::max(e[0], e[1]), RoundingError(v, sv));
  const double sx = s[0], sy = s[1];
  const auto n = static_cast<std::int32_t>(LowBits(sv));
  const std::uint8_t shade =
      n > 0 ? static_cast<std::uint8_t>(n >> 1) : kUnlitBlue;
  return {{PixelOf(sx, width), PixelOf(sy, height), Blue(shade)},
          farthest < kClearOfHalf};
}

}  // namespace projection

// Projects the surface point (x, y, z) onto an area of `width` x `height`
// pixels and shades it against the light. Inline, since it runs for every
// point: in double where that is sure to give the wide path's pixel, else
// by the wide path.
inline Pixel ProjectAndShade(double x, double y, double z, int width,
                             int height) {
  if constexpr (FLT_EVAL_METHOD != 0) {
    return ProjectAndShadeWide(x, y, z, width, height);
  }
  // The fast path's margins hold there only. NaN fails the test.
  const bool on_sphere =
      (std::fabs(x) <= 1) & (std::fabs(y) <= 1) & (z >= 0) & (z <= 1);
  const projection::SurePixel fast =
      projection::ProjectAndShadeInDouble(x, y, z, width, height);
  if (!(on_sphere & fast.sure)) {
    return ProjectAndShadeWide(x, y, z, width, height);
  }
  return fast.pixel;
}

}  // namespace render
