/*
 * Draws the sphere on the form: the click handler has the renderer walk the sphere's points, and
 * each comes back through PlotPoint, which wraps PaintBox1 as a drawing area and lets the renderer
 * turn the point into a pixel.
 */
#include "app/tform1.h"

#include "render/drawing_area.h"
#include "render/sphere.h"

TForm1* Form1 = nullptr;

namespace {

// PaintBox1 as the renderer sees it.
class PaintBoxArea final : public render::DrawingArea {
 public:
  explicit PaintBoxArea(platform::TPaintBox& box) : box_(box) {}
  int Width() const override { return box_.Width(); }
  int Height() const override { return box_.Height(); }
  void SetPixel(int x, int y, platform::TColor colour) override {
    box_.Canvas().Pixels(x, y) = colour;
  }

 private:
  platform::TPaintBox& box_;
};

}  // namespace

const platform::FormClass& TForm1::ClassInfo() const {
  return platform::Publish<TForm1>(
      "TForm1",
      {platform::Field<&TForm1::Button1>("Button1"),
       platform::Field<&TForm1::PaintBox1>("PaintBox1")},
      {platform::Method<&TForm1::Button1Click>("Button1Click")});
}

void TForm1::Button1Click(platform::TObject*) {
  render::DrawSphere(
      [this](double x, double y, double z) { PlotPoint(x, y, z); });
}

void TForm1::PlotPoint(double x, double y, double z) {
  // Dereferences PaintBox1, so that field must be set before a Draw. The wrapper holds only a
  // reference to the box, so making one for each point copies no picture.
  PaintBoxArea area(*PaintBox1);
  render::PlotPoint(area, x, y, z);
}
