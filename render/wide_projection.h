#pragma once

#include "render/sphere.h"

namespace render {

// ProjectAndShade as the picture is defined: every product, quotient and
// sum in the wide format, one after the other. The fast path falls back on
// it, and the tests hold the fast path against it.
Pixel ProjectAndShadeWide(double x, double y, double z, int width, int height);

}  // namespace render
