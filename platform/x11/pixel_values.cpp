/*
 * Converts an 8-bit RGB colour to a pixel value by scaling each channel into its mask, or finds
 * its closest match among 16-bit colormap entries.
 */
#include "platform/x11/pixel_values.h"

#include <bit>
#include <cstdint>

namespace platform::x11 {
namespace {

// With mask 0xF800, shift is 11 and top is 31, so 128 gives (3968 + 127) / 255 = 16, placed as
// 0x8000.
unsigned long Channel(unsigned long mask, unsigned value) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const unsigned long top = mask >> shift;  // the largest level
  // Rounded, not truncated; 255 is odd, so there are no ties.
  return (value * top + 127) / 255 << shift;
}

std::int64_t Difference(unsigned short entry, unsigned value) {
  // Times 257 stretches 8 bits over 16: 255 becomes 65535.
  const std::int64_t d = std::int64_t{entry} - std::int64_t{value} * 257;
  return d * d;
}

}  // namespace

unsigned long TrueColorPixel(const ChannelMasks& masks, Rgb colour) {
  return Channel(masks.red, colour.r) | Channel(masks.green, colour.g) |
         Channel(masks.blue, colour.b);
}

const XColor& NearestEntry(std::span<const XColor> entries, Rgb colour) {
  const XColor* best = &entries.front();
  std::int64_t best_distance = INT64_MAX;
  for (const XColor& entry : entries) {
    const std::int64_t distance = Difference(entry.red, colour.r) +
                                  Difference(entry.green, colour.g) +
                                  Difference(entry.blue, colour.b);
    // Strictly less, so the first of equally near entries wins.
    if (distance < best_distance) {
      best = &entry;
      best_distance = distance;
    }
  }
  return *best;
}

}  // namespace platform::x11
