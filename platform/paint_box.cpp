/*
 * Puts off asking the window for pixels until the first write, then sends later writes straight to
 * them. Each move, resize or change of parent goes back to that start through Reset.
 */
#include "platform/paint_box.h"

#include <algorithm>

namespace platform {

TCanvas::TCanvas(TPaintBox& box) : box_(box) { Reset(); }

void TCanvas::FirstWrite::SetPixel(int x, int y, TColor colour) {
  if (canvas_.TakePixels()) canvas_.pixels_->SetPixel(x, y, colour);
}

// pixels_ leaves the taken pixels before they are freed, so it does not dangle.
void TCanvas::Reset() {
  width_ = static_cast<unsigned>(std::max(box_.Width(), 0));
  height_ = static_cast<unsigned>(std::max(box_.Height(), 0));
  pixels_ = &first_write_;
  taken_.reset();
}

bool TCanvas::TakePixels() {
  NativeForm* window = box_.Parent() ? box_.Parent()->NativeWindow() : nullptr;
  if (!window) return false;
  taken_ = window->PixelsOf(box_.BoundsRect());
  if (taken_) pixels_ = taken_.get();
  return taken_ != nullptr;
}

void TPaintBox::SetBounds(const Bounds& bounds) {
  TControl::SetBounds(bounds);
  canvas_.Reset();
}

void TPaintBox::SetParent(TForm* parent) {
  TControl::SetParent(parent);
  canvas_.Reset();
}

}  // namespace platform
