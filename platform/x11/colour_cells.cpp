#include "colour_cells.h"

#include <X11/Xlib-xcb.h>

#include <algorithm>
#include <cstdlib>

namespace platform::x11 {

ColourCells::ColourCells(const Connection& connection)
    : connection_(connection) {}

ColourCells::~ColourCells() {
  if (asked_) Take(*asked_);
  if (cells_.empty()) return;
  XFreeColors(connection_.display(), connection_.colormap(), cells_.data(),
              static_cast<int>(cells_.size()), 0);
}

namespace {

XColor CellHolding(unsigned long pixel, Rgb low, Rgb high) {
  const auto middle = [](std::uint8_t a, std::uint8_t b) {
    return static_cast<unsigned short>((a * 257 + b * 257) / 2);
  };
  XColor cell{};
  cell.pixel = pixel;
  cell.red = middle(low.r, high.r);
  cell.green = middle(low.g, high.g);
  cell.blue = middle(low.b, high.b);
  cell.flags = DoRed | DoGreen | DoBlue;
  return cell;
}

}  // namespace

std::optional<unsigned long> ColourCells::Store(Rgb colour) {
  if (tolerance_ > 0) {
    if (const std::optional<unsigned long> shared = Share(colour)) {
      return shared;
    }
  }
  if (held_.size() == cells_.size() && !colormap_full_) {
    const Block block = asked_ ? *asked_ : Ask(next_piece_);
    asked_.reset();
    Take(block);
    if (!colormap_full_) asked_ = Ask(next_piece_);
  }
  if (held_.size() == cells_.size()) return std::nullopt;
  held_.push_back({cells_[held_.size()], colour, colour});
  Put(held_.back());
  return held_.back().pixel;
}

std::optional<unsigned long> ColourCells::Share(Rgb colour) {
  const auto widened = [&](const Held& held) {
    return Held{
        held.pixel,
        {std::min(held.low.r, colour.r), std::min(held.low.g, colour.g),
         std::min(held.low.b, colour.b)},
        {std::max(held.high.r, colour.r), std::max(held.high.g, colour.g),
         std::max(held.high.b, colour.b)}};
  };
  const auto span = [](const Held& held) {
    return std::max({held.high.r - held.low.r, held.high.g - held.low.g,
                     held.high.b - held.low.b});
  };
  Held* best = nullptr;
  int best_span = 2 * tolerance_ + 1;
  for (Held& held : held_) {
    const int wide = span(widened(held));
    if (wide < best_span) {
      best = &held;
      best_span = wide;
    }
  }
  if (!best) return std::nullopt;
  *best = widened(*best);
  Put(*best);
  return best->pixel;
}

void ColourCells::Put(const Held& held) {
  XColor cell = CellHolding(held.pixel, held.low, held.high);
  XStoreColor(connection_.display(), connection_.colormap(), &cell);
  if (cell.pixel < map_.size()) map_[cell.pixel] = cell;
}

ColourCells::Block ColourCells::Ask(std::uint32_t largest_piece) const {
  // Xlib has no way to send requests ahead of their replies; xcb, under
  // it, has. The server grants each piece it still has room for: with
  // fewer cells free than the block, the block takes them all. The read of
  // the colormap behind them is kept only if the block finds it full: the
  // nearest colours are then known without a round trip of their own.
  xcb_connection_t* xcb = XGetXCBConnection(connection_.display());
  const auto colormap = static_cast<xcb_colormap_t>(connection_.colormap());
  Block block;
  for (std::uint32_t cells = largest_piece; cells > 0; cells /= 2) {
    block.pieces.push_back(xcb_alloc_color_cells(
        xcb, 0, colormap, static_cast<std::uint16_t>(cells), 0));
    block.asked += cells;
  }
  const auto entries =
      static_cast<std::uint32_t>(connection_.visual()->map_entries);
  std::vector<std::uint32_t> every_pixel(entries);
  for (std::uint32_t i = 0; i < entries; ++i) every_pixel[i] = i;
  block.map = xcb_query_colors(xcb, colormap, entries, every_pixel.data());
  // Out now, not when Xlib's buffer next fills.
  xcb_flush(xcb);
  return block;
}

void ColourCells::Take(const Block& block) {
  xcb_connection_t* xcb = XGetXCBConnection(connection_.display());
  std::size_t granted = 0;
  for (const xcb_alloc_color_cells_cookie_t piece : block.pieces) {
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
  colormap_full_ = granted < block.asked;
  const auto entries =
      static_cast<std::uint32_t>(connection_.visual()->map_entries);
  next_piece_ = std::max<std::uint32_t>(1, std::min(next_piece_ * 4, entries));
  if (!colormap_full_) {
    xcb_discard_reply(xcb, block.map.sequence);
    return;
  }
  // As many colours still to come as have come, a level apart: each cell
  // left takes an equal share of them, within the tolerance of its middle.
  const std::size_t left = cells_.size() - held_.size();
  const std::size_t share = left > 0 ? held_.size() / left : 0;
  tolerance_ = share > 1 ? static_cast<int>((share - 1) / 2) : 0;

  xcb_query_colors_reply_t* reply =
      xcb_query_colors_reply(xcb, block.map, nullptr);
  if (!reply) return;
  const xcb_rgb_t* colours = xcb_query_colors_colors(reply);
  map_.resize(static_cast<std::size_t>(xcb_query_colors_colors_length(reply)));
  for (std::size_t i = 0; i < map_.size(); ++i) {
    map_[i].pixel = i;
    map_[i].red = colours[i].red;
    map_[i].green = colours[i].green;
    map_[i].blue = colours[i].blue;
  }
  std::free(reply);
  // The read went out before some of our colours were stored.
  for (const Held& held : held_) {
    if (held.pixel < map_.size()) {
      map_[held.pixel] = CellHolding(held.pixel, held.low, held.high);
    }
  }
}

}  // namespace platform::x11
