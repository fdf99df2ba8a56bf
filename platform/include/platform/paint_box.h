#pragma once

#include "platform/colour.h"
#include "platform/control.h"
#include "platform/form.h"

namespace platform {

class TPaintBox;

// Draws on a paint box straight onto the screen; keeps no copy.
class TCanvas {
 public:
  explicit TCanvas(TPaintBox& box) : box_(box) {}

  // `Pixels(x, y) = colour` sets one pixel at once. Writes outside the
  // paint box are clipped away.
  class Pixel {
   public:
    Pixel(TPaintBox& box, int x, int y) : box_(box), x_(x), y_(y) {}
    Pixel& operator=(TColor colour);

   private:
    TPaintBox& box_;
    int x_, y_;
  };
  Pixel Pixels(int x, int y) { return {box_, x, y}; }

 private:
  TPaintBox& box_;
};

// A rectangle of the form's client area that paints nothing of its own:
// it shows the form's background except where its canvas has drawn since
// that part was last repainted.
class TPaintBox : public TControl {
 public:
  using TControl::TControl;

  ControlRole Role() const override { return ControlRole::kDrawingArea; }
  TCanvas& Canvas() { return canvas_; }

 private:
  friend class TCanvas::Pixel;
  // The window is the parent's as it is now: a paint box may change forms.
  void SetPixel(int x, int y, TColor colour) {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return;
    NativeForm* window = Parent() ? Parent()->NativeWindow() : nullptr;
    if (window) window->SetPixel(Left() + x, Top() + y, colour, BoundsRect());
  }

  TCanvas canvas_{*this};
};

inline TCanvas::Pixel& TCanvas::Pixel::operator=(TColor colour) {
  box_.SetPixel(x_, y_, colour);
  return *this;
}

}  // namespace platform
