#pragma once

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "connection.h"
#include "platform/colour.h"

namespace platform::x11 {

// Cells of a PseudoColor colormap that are ours to store colours in, so
// that a new colour costs no round trip to the server: storing one has no
// reply, where allocating a shared cell waits for one. The cells come in
// blocks, each about four times the one before, so that a program of a few
// colours takes few. Each block is asked for as the one before it is taken
// into use, and its answer read only once that one is used up: by then it
// has come, and a program that goes on to use many colours waits on no
// round trip for them but the first block's.
//
// Once the colormap is full, the cells left are spread over the colours
// still to come, as if as many were to come as have come so far: a new
// colour near enough to those a cell stands for shares it, and the cell
// then holds the middle of their range. The last colours to come then get
// cells of their own too, not only the nearest of the first ones.
class ColourCells {
 public:
  explicit ColourCells(const Connection& connection);
  ~ColourCells();  // gives every cell back
  ColourCells(const ColourCells&) = delete;
  ColourCells& operator=(const ColourCells&) = delete;

  // The pixel of a cell that now holds `colour`, or once the colormap is
  // full, a colour within the tolerance of it in each channel; nothing once
  // there is no such cell and no free one.
  std::optional<unsigned long> Store(Rgb colour);

  // Once Store has said so, every cell of the colormap, as it holds them:
  // read together with the block that found it full, and ours as we
  // stored them since.
  std::span<const XColor> Map() const { return map_; }

 private:
  // A block asked for: its pieces, the largest first, halving down to one
  // cell, and a read of the whole colormap behind them.
  struct Block {
    std::vector<xcb_alloc_color_cells_cookie_t> pieces;
    std::size_t asked = 0;
    xcb_query_colors_cookie_t map;
  };
  // A cell of ours and the range of the colours it stands for, channel by
  // channel: it holds the middle.
  struct Held {
    unsigned long pixel;
    Rgb low, high;
  };
  Block Ask(std::uint32_t largest_piece) const;
  // Takes the cells the block was granted.
  void Take(const Block& block);
  // The cell that can stand for `colour` as well as for its own within the
  // tolerance, the one of the narrowest range so, now holding the middle
  // of it; nothing when none can.
  std::optional<unsigned long> Share(Rgb colour);
  void Put(const Held& held);

  const Connection& connection_;
  std::vector<unsigned long> cells_;
  std::vector<Held> held_;        // the first of cells_, those in use
  std::optional<Block> asked_;    // the next block, its answer still unread
  std::uint32_t next_piece_ = 4;  // the largest piece of the block after it
  bool colormap_full_ = false;
  int tolerance_ = 0;
  std::vector<XColor> map_;  // indexed by pixel
};

}  // namespace platform::x11
