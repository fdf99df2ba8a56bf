/*
 * Picks the colormap for the program's windows, building linear ramps where the default visual is
 * DirectColor. ProgramColormap stores what Ramps computes, each entry addressed by the pixel
 * DirectColorProbe composes from the masks.
 */
#include "colormap.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace platform::x11 {
namespace {

// Entry i of each channel's table holds i of the channel's top level, as
// a fraction of full.
std::vector<XColor> Ramps(const Visual& visual) {
  const ChannelMasks masks = MasksOf(visual);
  const auto top = [](unsigned long mask) {
    return mask >> std::countr_zero(mask);
  };
  const unsigned long tops[] = {top(masks.red), top(masks.green),
                                top(masks.blue)};
  // The longest table sets the count: 5-6-5 masks have tops 31, 63 and 31, so 64 entries.
  const unsigned long entries = *std::max_element(tops, tops + 3) + 1;
  const auto level = [](unsigned long i, unsigned long top) {
    // Multiplying first keeps the fraction: 16 of 31 gives 33824, and the top gives 65535.
    return static_cast<unsigned short>(std::min(i, top) * 65535 / top);
  };
  std::vector<XColor> ramps(entries);
  for (unsigned long i = 0; i < entries; ++i) {
    XColor& entry = ramps[i];
    entry.pixel = DirectColorProbe(masks, i);
    entry.red = level(i, tops[0]);
    entry.green = level(i, tops[1]);
    entry.blue = level(i, tops[2]);
    // Past a shorter channel's top the pixel has index 0 there, so without dropping its flag the
    // store would overwrite that channel's entry 0 with full level.
    entry.flags = static_cast<char>((i <= tops[0] ? DoRed : 0) |
                                    (i <= tops[1] ? DoGreen : 0) |
                                    (i <= tops[2] ? DoBlue : 0));
  }
  return ramps;
}

}  // namespace

ChannelMasks MasksOf(const Visual& visual) {
  return {visual.red_mask, visual.green_mask, visual.blue_mask};
}

unsigned long DirectColorProbe(const ChannelMasks& masks, unsigned long index) {
  unsigned long pixel = 0;
  for (const unsigned long mask : {masks.red, masks.green, masks.blue}) {
    if (mask == 0) continue;
    const int shift = std::countr_zero(mask);
    // With 5-6-5 masks, index 40 fits only green and gives 40 << 5 = 1280.
    if (index <= mask >> shift) pixel |= index << shift;
  }
  return pixel;
}

Colormap ProgramColormap(Display* display, int screen) {
  Visual* visual = DefaultVisual(display, screen);
  if (visual->c_class != DirectColor) return DefaultColormap(display, screen);
  // AllocAll makes every entry writable, which XStoreColors requires.
  const Colormap colormap =
      XCreateColormap(display, RootWindow(display, screen), visual, AllocAll);
  std::vector<XColor> ramps = Ramps(*visual);
  XStoreColors(display, colormap, ramps.data(), static_cast<int>(ramps.size()));
  XInstallColormap(display, colormap);
  return colormap;
}

}  // namespace platform::x11
