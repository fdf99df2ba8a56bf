#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "connection.h"
#include "platform/colour.h"

namespace platform::x11 {

// Cells of a PseudoColor colormap that are ours to store colours in, so
// that a new colour costs no round trip to the server: storing one has no
// reply, where allocating a shared cell waits for one. The cells come in
// blocks, each one round trip however many cells it holds, and each about
// four times the one before, so that a program of a few colours takes few.
class ColourCells {
 public:
  explicit ColourCells(const Connection& connection);
  ~ColourCells();  // gives every cell back
  ColourCells(const ColourCells&) = delete;
  ColourCells& operator=(const ColourCells&) = delete;

  // The pixel of a cell that now holds `colour`; nothing once the colormap
  // has no free cell left.
  std::optional<unsigned long> Store(Rgb colour);

 private:
  void TakeBlock();

  const Connection& connection_;
  std::vector<unsigned long> cells_;
  std::size_t used_ = 0;  // of cells_, those that hold a colour
  // The largest piece of the next block: the block asks for it, half of
  // it, a quarter and so on down to one cell.
  std::uint32_t piece_ = 4;
  bool colormap_full_ = false;
};

}  // namespace platform::x11
