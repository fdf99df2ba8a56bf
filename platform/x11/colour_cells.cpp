#include "colour_cells.h"

#include <X11/Xlib-xcb.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

namespace platform::x11 {

ColourCells::ColourCells(const Connection& connection)
    : connection_(connection) {}

ColourCells::~ColourCells() {
  if (cells_.empty()) return;
  XFreeColors(connection_.display(), connection_.colormap(), cells_.data(),
              static_cast<int>(cells_.size()), 0);
}

std::optional<unsigned long> ColourCells::Store(Rgb colour) {
  if (used_ == cells_.size() && !colormap_full_) TakeBlock();
  if (used_ == cells_.size()) return std::nullopt;
  XColor cell{};
  cell.pixel = cells_[used_++];
  cell.red = static_cast<unsigned short>(colour.r * 257);
  cell.green = static_cast<unsigned short>(colour.g * 257);
  cell.blue = static_cast<unsigned short>(colour.b * 257);
  cell.flags = DoRed | DoGreen | DoBlue;
  XStoreColor(connection_.display(), connection_.colormap(), &cell);
  return cell.pixel;
}

void ColourCells::TakeBlock() {
  // Xlib has no way to send requests ahead of their replies; xcb, under
  // it, has. The pieces go out together and their answers come back
  // together, and the server grants each piece it still has room for: with
  // fewer cells free than the block, the block takes them all.
  xcb_connection_t* xcb = XGetXCBConnection(connection_.display());
  std::vector<xcb_alloc_color_cells_cookie_t> pieces;
  std::size_t asked = 0;
  for (std::uint32_t cells = piece_; cells > 0; cells /= 2) {
    pieces.push_back(xcb_alloc_color_cells(
        xcb, 0, static_cast<xcb_colormap_t>(connection_.colormap()),
        static_cast<std::uint16_t>(cells), 0));
    asked += cells;
  }
  std::size_t granted = 0;
  for (const xcb_alloc_color_cells_cookie_t piece : pieces) {
    // A piece the colormap has no room for comes back as an error here,
    // not to the error handler.
    xcb_generic_error_t* error = nullptr;
    xcb_alloc_color_cells_reply_t* reply =
        xcb_alloc_color_cells_reply(xcb, piece, &error);
    if (reply) {
      const std::uint32_t* pixels = xcb_alloc_color_cells_pixels(reply);
      const int count = xcb_alloc_color_cells_pixels_length(reply);
      cells_.insert(cells_.end(), pixels, pixels + count);
      granted += static_cast<std::size_t>(count);
    }
    std::free(reply);
    std::free(error);
  }
  colormap_full_ = granted < asked;
  const auto entries =
      static_cast<std::uint32_t>(connection_.visual()->map_entries);
  piece_ = std::max<std::uint32_t>(1, std::min(piece_ * 4, entries));
}

}  // namespace platform::x11
