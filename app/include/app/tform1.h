#pragma once

#include "platform/button.h"
#include "platform/form.h"
#include "platform/paint_box.h"

// The main window: a drawing area and the Draw button.
class TForm1 : public platform::TForm {
 public:
  using TForm::TForm;

  platform::TButton* Button1 = nullptr;
  platform::TPaintBox* PaintBox1 = nullptr;

  // The Draw command: the whole sphere, pixel by pixel, onto PaintBox1.
  void Button1Click(platform::TObject* sender);
  // One point of the sphere's front half (|x|, |y| <= 1, 0 <= z <= 1, as
  // the Draw command makes them) as one pixel of PaintBox1.
  void PlotPoint(double x, double y, double z);

  const platform::FormClass& ClassInfo() const override;
};

extern TForm1* Form1;
