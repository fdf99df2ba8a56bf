#pragma once

#include <X11/Xlib.h>

#include <unordered_map>
#include <vector>

#include "platform/colour.h"
#include "platform/x11/connection.h"
#include "platform/x11/pixel_values.h"

namespace platform::x11 {

// Turns colours into pixel values of the default visual. TrueColor takes
// them from the channel masks. Colormapped visuals (8-bit PseudoColor)
// share read-only cells, allocated once per colour; once the colormap is
// full, the nearest colour it holds stands in.
class ColourMap {
 public:
  explicit ColourMap(const Connection& connection);
  ~ColourMap();  // gives back the cells it allocated
  ColourMap(const ColourMap&) = delete;
  ColourMap& operator=(const ColourMap&) = delete;

  unsigned long Pixel(TColor colour);

 private:
  unsigned long Allocate(Rgb colour);
  unsigned long Nearest(Rgb colour);

  const Connection& connection_;
  const bool true_colour_;
  const ChannelMasks masks_;
  std::unordered_map<TColor, unsigned long> pixels_;
  std::vector<unsigned long> allocated_;
  // The colormap's cells, read the first time it turns out to be full.
  std::vector<XColor> cells_;
};

}  // namespace platform::x11
