#pragma once

#include <cmath>
#include <cstdint>

#include "render/extended.h"

namespace render {

// Rounds to the nearest 64-bit integer, halves to even: the default
// rounding mode, which nothing in the program changes.
inline std::int64_t RoundHalfEven(Extended v) {
#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
  if constexpr (kHasExtended) {
    // What llrintl does, without the library call: one x87 store in the
    // current rounding mode.
    std::int64_t rounded;
    asm("fistpll %0" : "=m"(rounded) : "t"(v) : "st");
    return rounded;
  }
#endif
  return std::llrint(v);
}

}  // namespace render
