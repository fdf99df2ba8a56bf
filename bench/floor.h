#pragma once

#include <X11/Xlib.h>

#include <array>
#include <string>
#include <vector>

#include "e2e/harness/image.h"
#include "platform/colour.h"

namespace bench {

// One write of a Draw, in window coordinates.
struct Write {
  int x, y;
  platform::TColor colour;
};

// Every write of one Draw, in the renderer's order, clipped to the drawing
// area and placed where the form has it.
std::vector<Write> DrawWrites();

// A window of the form's size, place and background on a connection of its
// own. Override-redirect, so that mapping it over the form and taking it
// away again needs no window manager.
class BenchWindow {
 public:
  // Throws std::runtime_error when the display cannot be opened.
  BenchWindow(const std::string& display_name, const e2e::Rect& client);
  ~BenchWindow();
  BenchWindow(const BenchWindow&) = delete;
  BenchWindow& operator=(const BenchWindow&) = delete;

  void Show(bool shown);
  void Sync() { XSync(display_, False); }

  // The bare loop's pixel: a foreground change and a point.
  void SetForegroundAndDraw(int x, int y, platform::TColor colour) {
    // Depth 24 or 32 TrueColor: blue is the low byte of the pixel.
    const platform::Rgb rgb = platform::SplitColor(colour);
    XSetForeground(display_, gc_, rgb.b | rgb.g << 8 | rgb.r << 16);
    XDrawPoint(display_, window_, gc_, x, y);
  }
  // The floor's pixel: a point with the GC of its colour, pure blue.
  void DrawWithPen(int x, int y, platform::TColor colour) {
    XDrawPoint(display_, window_, pens_[platform::SplitColor(colour).b], x, y);
  }

 private:
  Display* display_;
  Window window_;
  GC gc_;
  std::array<GC, 256> pens_;
};

// The floor: the writes worked out beforehand, then one XDrawPoint each
// with a GC per colour. What any program that writes each pixel at once
// must spend. Not inlined, so that an instruction count can name it.
void DrawFloor(BenchWindow& window, const std::vector<Write>& writes);

// The bare loop: the renderer with XSetForeground plus XDrawPoint per
// pixel on one GC. A weak baseline: every colour change is a request.
void DrawBare(BenchWindow& window);

}  // namespace bench
