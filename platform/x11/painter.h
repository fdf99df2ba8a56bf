#pragma once

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <string_view>

#include "platform/colour.h"
#include "platform/x11/colour_map.h"
#include "platform/x11/connection.h"
#include "platform/x11/ui_font.h"

namespace platform::x11 {

// Draws the faces of our controls: shapes through one GC, text through Xft.
class Painter {
 public:
  Painter(const Connection& connection, ColourMap& colours);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  const UiFont& font() const { return font_; }
  unsigned long Pixel(TColor colour) { return colours_.Pixel(colour); }

  // Xft's drawing target for one of our windows; XftDrawDestroy frees it.
  XftDraw* NewTextTarget(Window window) const;

  // A rectangle with corners rounded off over `radius` rows and columns.
  void FillRoundedRect(Drawable target, int x, int y, int width, int height,
                       int radius, TColor colour);
  // The one-pixel dotted rectangle that marks keyboard focus.
  void DrawFocusRect(Drawable target, int x, int y, int width, int height,
                     TColor colour);
  // One line of text, its baseline at `baseline`.
  void DrawText(XftDraw* target, int x, int baseline, std::string_view utf8,
                TColor colour);

 private:
  void SetColour(TColor colour);

  const Connection& connection_;
  ColourMap& colours_;
  UiFont font_;
  GC gc_;
};

}  // namespace platform::x11
