#pragma once

#include <cstdint>
#include <cstdlib>

namespace platform::x11 {

// PNG's Paeth predictor: whichever of left, up and upper-left is nearest to
// left + up - upper-left.
inline std::uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  if (pb <= pc) return static_cast<std::uint8_t>(b);
  return static_cast<std::uint8_t>(c);
}

// The PNG filter types' predictors from the left, upper and upper-left
// bytes; 0 (none) and unknown types predict 0.
inline int PngPredict(int type, int a, int b, int c) {
  switch (type) {
    case 1:
      return a;
    case 2:
      return b;
    case 3:
      return (a + b) / 2;
    case 4:
      return Paeth(a, b, c);
    default:
      return 0;
  }
}

}  // namespace platform::x11
