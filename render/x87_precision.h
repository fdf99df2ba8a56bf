#pragma once

#include <cstdint>

namespace render {

// The picture needs the x87 unit to round to its full 64-bit significand.
// Windows starts every thread at 53 bits. The mingw-w64 runtime raises the
// main thread, and each thread std::thread starts, to 64; a thread made
// straight with CreateThread keeps 53, and some DLLs lower it again. Code
// that draws on such a thread calls UseX87ExtendedPrecision first.

// Bits 8 and 9 of the x87 control word: 0 is 24 bits, 2 is 53, 3 is 64.
inline constexpr std::uint16_t kX87PrecisionMask = 0x0300;
inline constexpr std::uint16_t kX87Precision64 = 0x0300;

#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
#define SPHERE_HAS_X87 1

inline std::uint16_t X87ControlWord() {
  std::uint16_t word;
  asm volatile("fnstcw %0" : "=m"(word));
  return word;
}

inline void SetX87ControlWord(std::uint16_t word) {
  asm volatile("fldcw %0" : : "m"(word));
}

// Sets 64-bit precision, keeping the rounding mode and exception masks.
inline void UseX87ExtendedPrecision() {
  SetX87ControlWord(X87ControlWord() | kX87Precision64);
}
#else
// Without an x87 unit the picture is drawn in plain double: nothing to set.
inline void UseX87ExtendedPrecision() {}
#endif

}  // namespace render
