/*
 * Flattens icon images into one array of long; a 16 x 16 image takes 258 items, two of them its
 * size.
 */
#include "platform/x11/icon_property.h"

namespace platform::x11 {

std::vector<long> IconProperty(std::span<const IconImage> images) {
  std::vector<long> data;
  for (const IconImage& image : images) {
    data.push_back(image.width);
    data.push_back(image.height);
    data.insert(data.end(), image.argb.begin(), image.argb.end());
  }
  return data;
}

}  // namespace platform::x11
