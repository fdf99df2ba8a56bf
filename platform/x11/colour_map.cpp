/*
 * Finds the pixel for a colour: computed at once on TrueColor, otherwise taken from pixels_, then
 * from a newly allocated cell, then from the closest existing one. Either result is remembered, so
 * a repeated colour costs no further request.
 */
#include "platform/x11/colour_map.h"

namespace platform::x11 {

ColourMap::ColourMap(const Connection& connection)
    : connection_(connection),
      true_colour_(connection.visual()->c_class == TrueColor),
      masks_{connection.visual()->red_mask, connection.visual()->green_mask,
             connection.visual()->blue_mask} {}

ColourMap::~ColourMap() {
  // Holds only pixels XAllocColor granted; those from Nearest were never allocated here, and
  // freeing them would be a protocol error.
  if (!allocated_.empty()) {
    XFreeColors(connection_.display(), connection_.colormap(),
                allocated_.data(), static_cast<int>(allocated_.size()), 0);
  }
}

unsigned long ColourMap::Pixel(TColor colour) {
  const Rgb rgb = SplitColor(colour);
  if (true_colour_) return TrueColorPixel(masks_, rgb);
  const auto known = pixels_.find(colour);
  if (known != pixels_.end()) return known->second;
  const unsigned long pixel = Allocate(rgb);
  pixels_.emplace(colour, pixel);
  return pixel;
}

unsigned long ColourMap::Allocate(Rgb colour) {
  XColor cell{};
  // Widens 8 bits to 16 over the full range: 255 * 257 is 65535.
  cell.red = static_cast<unsigned short>(colour.r * 257);
  cell.green = static_cast<unsigned short>(colour.g * 257);
  cell.blue = static_cast<unsigned short>(colour.b * 257);
  cell.flags = DoRed | DoGreen | DoBlue;
  // Once one allocation has failed, the rest would too.
  if (cells_.empty() &&
      XAllocColor(connection_.display(), connection_.colormap(), &cell)) {
    allocated_.push_back(cell.pixel);
    return cell.pixel;
  }
  return Nearest(colour);
}

unsigned long ColourMap::Nearest(Rgb colour) {
  // Filling cells_ also stops Allocate from asking again.
  if (cells_.empty()) {
    cells_.resize(static_cast<std::size_t>(connection_.visual()->map_entries));
    // XQueryColors looks up the pixel set in each element.
    for (std::size_t i = 0; i < cells_.size(); ++i) cells_[i].pixel = i;
    XQueryColors(connection_.display(), connection_.colormap(), cells_.data(),
                 static_cast<int>(cells_.size()));
  }
  return NearestEntry(cells_, colour).pixel;
}

}  // namespace platform::x11
