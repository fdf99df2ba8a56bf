#pragma once

#include <X11/Xlib.h>

#include <span>

#include "platform/colour.h"

namespace platform::x11 {

struct ChannelMasks {
  unsigned long red, green, blue;
};

// The pixel value of a TrueColor visual nearest to `colour`: each channel
// rounded to the nearest level its mask can hold. 8-bit channels are exact.
unsigned long TrueColorPixel(const ChannelMasks& masks, Rgb colour);

// Of a colormap's entries, the one least distant (sum of squared channel
// differences) from `colour`. `entries` must not be empty.
const XColor& NearestEntry(std::span<const XColor> entries, Rgb colour);

}  // namespace platform::x11
