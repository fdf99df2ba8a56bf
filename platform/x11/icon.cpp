/*
 * Turns icon images into the two forms that window managers read: a flat list of numbers for
 * _NET_WM_ICON, and a colour pixmap with a one-bit mask. The list can be thinned to a number of
 * items, for which the server's request size gives the limit. The pixmaps come from a single
 * image, which is converted in client memory and then sent to the server; nothing here frees them
 * afterwards.
 */
#include "icon.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "drawing.h"

namespace platform::x11 {

std::vector<long> IconProperty(std::span<const drawn::IconImage> images) {
  std::vector<long> data;
  for (const drawn::IconImage& image : images) {
    data.push_back(image.width);
    data.push_back(image.height);
    // IconsThatFit finds the next image by multiplying width and height, so argb must hold exactly
    // that many pixels. A 16 by 16 image takes 2 + 256 = 258 items.
    data.insert(data.end(), image.argb.begin(), image.argb.end());
  }
  return data;
}

std::size_t MaxPropertyItems(const Connection& connection) {
  // In four-byte units, as format-32 items are; ChangeProperty's own fields
  // take six, and a big request's length one more.
  const long extended = XExtendedMaxRequestSize(connection.display());
  // Xlib reports an extended size of 0 when the server lacks the extension; a plain limit of 65535
  // units then leaves 65529 items.
  const long units =
      extended > 0 ? extended - 7 : XMaxRequestSize(connection.display()) - 6;
  return static_cast<std::size_t>(std::max(units, 0L));
}

std::vector<long> IconsThatFit(std::vector<long> property,
                               std::size_t max_items) {
  struct Entry {
    std::size_t at, size;
  };
  std::vector<Entry> entries;
  std::size_t total = 0;
  for (std::size_t at = 0; at + 2 <= property.size();) {
    const auto pixels = static_cast<std::size_t>(property[at]) *
                        static_cast<std::size_t>(property[at + 1]);
    // If the last image is cut short, its entry ends with the data, so the copy below stays inside
    // the property.
    const std::size_t size = std::min(2 + pixels, property.size() - at);
    entries.push_back({at, size});
    total += size;
    at += size;
  }
  if (total <= max_items) return property;
  // Images of 16, 32 and 48 pixels square take 258, 1026 and 2306 items, 3590 in all; a limit of
  // 2000 drops the last and keeps 1284. If even the smallest is too large, the result is empty.
  while (total > max_items) {
    const auto largest = std::max_element(
        entries.begin(), entries.end(),
        [](const Entry& a, const Entry& b) { return a.size < b.size; });
    total -= largest->size;
    entries.erase(largest);
  }
  std::vector<long> kept;
  for (const Entry& entry : entries) {
    kept.insert(kept.end(), property.begin() + entry.at,
                property.begin() + entry.at + entry.size);
  }
  return kept;
}

IconPixmaps MakeIconPixmaps(const Connection& connection,
                            std::span<const drawn::IconImage> images) {
  Visual* visual = connection.visual();
  if (images.empty() || visual->c_class != TrueColor) return {};
  const drawn::IconImage* image = &images.front();
  for (const drawn::IconImage& candidate : images) {
    // Only widths are compared, and on a tie the earlier image stays: of 40 and 56, whichever
    // comes first.
    if (std::abs(candidate.width - 48) < std::abs(image->width - 48)) {
      image = &candidate;
    }
  }
  Display* display = connection.display();
  const int depth = DefaultDepth(display, connection.screen());
  const auto width = static_cast<unsigned>(image->width);
  const auto height = static_cast<unsigned>(image->height);
  // XDestroyImage frees the pixels with free().
  const auto bytes = static_cast<std::size_t>(width) * height * 4;
  auto* pixels = static_cast<char*>(std::malloc(bytes));
  if (!pixels) return {};
  XImage* ximage = XCreateImage(display, visual, static_cast<unsigned>(depth),
                                ZPixmap, 0, pixels, width, height, 32, 0);
  // Until the XImage exists the pixels are still ours to free; after that XDestroyImage frees
  // both.
  if (!ximage) {
    std::free(pixels);
    return {};
  }
  const ChannelMasks masks = MasksOf(*visual);
  // The mask as a bitmap: rows padded to bytes, the first pixel the lowest
  // bit.
  const std::size_t stride = (width + 7) / 8;
  std::vector<char> mask(stride * height, 0);
  for (unsigned y = 0; y < height; ++y) {
    for (unsigned x = 0; x < width; ++x) {
      const std::uint32_t argb = image->argb[y * width + x];
      const Rgb rgb{static_cast<std::uint8_t>(argb >> 16),
                    static_cast<std::uint8_t>(argb >> 8),
                    static_cast<std::uint8_t>(argb)};
      XPutPixel(ximage, static_cast<int>(x), static_cast<int>(y),
                TrueColorPixel(masks, rgb));
      // The mask has no partial transparency, so alpha 128 and above counts as opaque. Pixel x =
      // 10 sets bit 2 of its row's byte 1.
      if ((argb >> 24) >= 128) mask[y * stride + x / 8] |= char(1 << (x % 8));
    }
  }
  IconPixmaps pixmaps;
  pixmaps.image = XCreatePixmap(display, connection.root(), width, height,
                                static_cast<unsigned>(depth));
  // A GC only works on drawables of the depth it was made for, hence one made from the pixmap
  // itself.
  GC gc = XCreateGC(display, pixmaps.image, 0, nullptr);
  XPutImage(display, pixmaps.image, gc, ximage, 0, 0, 0, 0, width, height);
  XFreeGC(display, gc);
  XDestroyImage(ximage);
  pixmaps.mask = XCreateBitmapFromData(display, connection.root(), mask.data(),
                                       width, height);
  return pixmaps;
}

}  // namespace platform::x11
