#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "connection.h"
#include "drawn/icon_image.h"
#include "window_properties.h"

namespace platform::x11 {

// _NET_WM_ICON's value for these images: width, height and the ARGB rows of
// each in turn. Xlib takes format-32 data as an array of long, even where
// long has 64 bits, so that is what this is.
std::vector<long> IconProperty(std::span<const drawn::IconImage> images);

// How many format-32 items one ChangeProperty request can carry to this
// server: far fewer without the BIG-REQUESTS extension.
std::size_t MaxPropertyItems(const Connection& connection);

// Of _NET_WM_ICON's value, the images that fit in `max_items`, in their
// order: the largest are left out first.
std::vector<long> IconsThatFit(std::vector<long> property,
                               std::size_t max_items);

// WM_HINTS' pixmaps from the image nearest 48 pixels: what older window
// managers such as twm show. On TrueColor visuals only: elsewhere every
// pixel would take a colormap cell that the picture needs, and such window
// managers fall back to their own icon.
IconPixmaps MakeIconPixmaps(const Connection& connection,
                            std::span<const drawn::IconImage> images);

}  // namespace platform::x11
