#pragma once

#include <span>
#include <string_view>

#include "canvas.h"
#include "drawn/button_look.h"
#include "platform/widget_set.h"
#include "text.h"

namespace platform::wayland {

using drawn::kButtonFace;

// One rectangle of a window's canvas as the drawn controls draw on it, in
// its own coordinates and clipped to it, with the desktop's control font.
class CanvasSurface final : public drawn::Surface {
 public:
  // `area` in the canvas's coordinates.
  CanvasSurface(Canvas& canvas, const Font& font, const Bounds& area)
      : canvas_(canvas), font_(font), area_(area) {}

  void FillRectangles(std::span<const Bounds> rectangles,
                      TColor colour) override;
  void DrawFocusFrame(const Bounds& frame, TColor colour) override;
  void DrawText(int x, int baseline, std::string_view utf8,
                TColor colour) override {
    font_.Draw(canvas_, area_, area_.left + x, area_.top + baseline, utf8,
               colour);
  }
  int TextWidth(std::string_view utf8) const override {
    return font_.Width(utf8);
  }
  int Ascent() const override { return font_.Ascent(); }
  int LineHeight() const override { return font_.LineHeight(); }

 private:
  // The pixel (x, y) of the area, if it lies inside.
  void Dot(int x, int y, TColor colour);

  Canvas& canvas_;
  const Font& font_;
  Bounds area_;
};

}  // namespace platform::wayland
