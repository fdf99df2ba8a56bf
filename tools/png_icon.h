#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "drawn/icon_image.h"

namespace icon_tools {

// The program's own image type and bound: what the tools make is what it
// reads.
using platform::drawn::IconImage;
using platform::drawn::kMaxIconDimension;

// Decodes one PNG file. Anything libpng cannot read, and an image larger
// than kMaxIconDimension, throws std::runtime_error with a one-line
// message.
IconImage DecodePng(std::span<const std::uint8_t> file);

}  // namespace icon_tools
