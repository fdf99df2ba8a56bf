#pragma once

#include <memory>

#include "platform/colour.h"
#include "platform/control.h"
#include "platform/form.h"

namespace platform {

class TPaintBox;

// Draws on a paint box straight onto the screen; keeps no copy.
class TCanvas {
 public:
  explicit TCanvas(TPaintBox& box);
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  // `Pixels(x, y) = colour` sets one pixel at once. Writes outside the
  // paint box are clipped away.
  class Pixel {
   public:
    Pixel(TCanvas& canvas, int x, int y) : canvas_(canvas), x_(x), y_(y) {}
    Pixel& operator=(TColor colour) {
      canvas_.SetPixel(x_, y_, colour);
      return *this;
    }

   private:
    TCanvas& canvas_;
    int x_, y_;
  };
  Pixel Pixels(int x, int y) { return {*this, x, y}; }

 private:
  friend class TPaintBox;

  // Until the canvas has the window's pixels, it writes through this, which
  // asks for them first.
  class FirstWrite final : public NativePixels {
   public:
    explicit FirstWrite(TCanvas& canvas) : canvas_(canvas) {}
    void SetPixel(int x, int y, TColor colour) override;

   private:
    TCanvas& canvas_;
  };

  // Inline, since it runs for every pixel: past the clipping, one call to
  // the widget set. As unsigned, a negative coordinate is past the end.
  void SetPixel(int x, int y, TColor colour) {
    if (static_cast<unsigned>(x) >= width_ ||
        static_cast<unsigned>(y) >= height_) {
      return;
    }
    pixels_->SetPixel(x, y, colour);
  }
  // The paint box has moved, been resized or changed parent: what was
  // taken for where it was is let go.
  void Reset();
  // Asks the parent's window for its pixels where the box lies now; false
  // while there is no window.
  bool TakePixels();

  TPaintBox& box_;
  // The paint box's size, none if negative, as the clipping compares it.
  unsigned width_ = 0, height_ = 0;
  FirstWrite first_write_{*this};
  // The parent's window's pixels where the box lies, taken at the first
  // write; pixels_ points to them, or to first_write_ until then.
  std::unique_ptr<NativePixels> taken_;
  NativePixels* pixels_ = &first_write_;
};

// A rectangle of the form's client area that paints nothing of its own:
// it shows the form's background except where its canvas has drawn since
// that part was last repainted.
class TPaintBox : public TControl {
 public:
  using TControl::TControl;

  ControlRole Role() const override { return ControlRole::kDrawingArea; }
  TCanvas& Canvas() { return canvas_; }

  void SetBounds(const Bounds& bounds) override;
  void SetParent(TForm* parent) override;

 private:
  TCanvas canvas_{*this};
};

}  // namespace platform
