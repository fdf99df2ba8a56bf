#pragma once

#include <cstdint>

namespace render {

// The picture needs the x87 unit to round to its full 64-bit significand.
// Windows starts every thread at 53 bits. The mingw-w64 runtime raises the
// main thread, and each thread std::thread starts, to 64; a thread made
// straight with CreateThread keeps 53, and some DLLs lower it again. So
// the Draw command sets 64 bits for as long as it runs.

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

// 64-bit precision while it lives, keeping the rounding mode and the
// exception masks; the caller's control word comes back afterwards.
class X87ExtendedPrecision {
 public:
  X87ExtendedPrecision() : saved_(X87ControlWord()) {
    SetX87ControlWord(saved_ | kX87Precision64);
  }
  ~X87ExtendedPrecision() { SetX87ControlWord(saved_); }
  X87ExtendedPrecision(const X87ExtendedPrecision&) = delete;
  X87ExtendedPrecision& operator=(const X87ExtendedPrecision&) = delete;

 private:
  const std::uint16_t saved_;
};
#else
// Without an x87 unit the picture is drawn in plain double: nothing to set.
class X87ExtendedPrecision {};
#endif

}  // namespace render
