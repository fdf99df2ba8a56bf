#pragma once

#include <span>
#include <vector>

#include "platform/x11/icon_file.h"

namespace platform::x11 {

// _NET_WM_ICON's value for these images: width, height and the ARGB rows of
// each in turn. Xlib takes format-32 data as an array of long, even where
// long has 64 bits, so that is what this is.
std::vector<long> IconProperty(std::span<const IconImage> images);

}  // namespace platform::x11
