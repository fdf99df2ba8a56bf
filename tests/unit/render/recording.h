#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include "platform/colour.h"
#include "render/drawing_area.h"

namespace render_testing {

// A point handed to the plotter.
struct Point {
  double x, y, z;
};

inline std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// Records every write without clipping, to see what the renderer asks for.
class RecordingArea final : public render::DrawingArea {
 public:
  RecordingArea(int w, int h) : w_(w), h_(h) {}
  int Width() const override { return w_; }
  int Height() const override { return h_; }
  void SetPixel(int x, int y, platform::TColor c) override {
    writes.push_back({x, y, c});
  }

  struct Write {
    int x, y;
    platform::TColor colour;
  };
  std::vector<Write> writes;

 private:
  int w_, h_;
};

}  // namespace render_testing
