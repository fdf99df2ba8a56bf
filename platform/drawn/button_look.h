#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "platform/colour.h"
#include "platform/widget_set.h"

namespace platform::drawn {

// What a widget set that draws its own controls gives them to draw on: one
// window, in its own coordinates, with the desktop's control font.
class Surface {
 public:
  virtual void FillRectangles(std::span<const Bounds> rectangles,
                              TColor colour) = 0;
  // The one-pixel dotted frame that marks the keyboard focus, along the
  // inside of `frame`.
  virtual void DrawFocusFrame(const Bounds& frame, TColor colour) = 0;
  // One line of text, its baseline at `baseline`.
  virtual void DrawText(int x, int baseline, std::string_view utf8,
                        TColor colour) = 0;
  // The advance of a line of text, and the font's measures, in pixels.
  virtual int TextWidth(std::string_view utf8) const = 0;
  virtual int Ascent() const = 0;
  virtual int LineHeight() const = 0;

 protected:
  ~Surface() = default;
};

// The desktop's button face, which a window shows behind its controls.
inline constexpr TColor kButtonFace = RGBToColor(240, 240, 240);

// How a push button shows.
struct ButtonLook {
  bool hot = false;      // the pointer is over it
  bool pressed = false;  // held down
  bool focused = false;  // has the keyboard focus
  bool operator==(const ButtonLook&) const = default;
};

// Paints a push button filling a `width` x `height` surface, as today's
// desktops draw one: a light rounded face with a one-pixel border, tinted
// blue under the pointer, darker while held, a dotted frame inside when
// focused, and the caption centred.
void PaintButton(Surface& surface, int width, int height,
                 const ButtonLook& look, std::string_view caption);

// The rows that make `rectangle` with its corners rounded off over
// `radius` rows and columns (at most half its width and height).
std::vector<Bounds> RoundedRectangle(const Bounds& rectangle, int radius);

}  // namespace platform::drawn
