#pragma once

#include "platform/colour.h"

namespace render {

// What the renderer needs of a surface: its size, read afresh for every
// point, and a write of one pixel that the surface clips to itself.
class DrawingArea {
 public:
  virtual ~DrawingArea() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual void SetPixel(int x, int y, platform::TColor colour) = 0;
};

}  // namespace render
