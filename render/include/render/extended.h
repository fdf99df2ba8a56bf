#pragma once

#include <cfloat>

namespace render {

// The picture is defined by arithmetic with a 64-bit significand. On x86
// that is long double; where long double is something else, plain double
// draws the identical picture, so it is used instead.
#if LDBL_MANT_DIG == 64
using Extended = long double;
inline constexpr bool kHasExtended = true;
#else
using Extended = double;
inline constexpr bool kHasExtended = false;
#endif

}  // namespace render
