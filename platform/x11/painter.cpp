/*
 * Draws rounded rectangles, dotted focus frames and text in colours looked up through the shared
 * colour map. The shapes share one graphics context, so each call sets the colour it needs and
 * puts back the line style it changed. Text goes through Xft instead, onto a target made by
 * NewTextTarget.
 */
#include "platform/x11/painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::x11 {
namespace {

// How far row `row` of a corner of that radius starts from the straight
// edge: the circle through the row's middle, rounded to a pixel.
int CornerInset(int radius, int row) {
  // With radius 4, row 0 has dy = 3.5 and starts 2 pixels in; row 3 has dy = 0.5 and starts at the
  // edge.
  const double dy = radius - row - 0.5;
  return static_cast<int>(
      std::lround(radius - std::sqrt(radius * radius - dy * dy)));
}

}  // namespace

Painter::Painter(const Connection& connection, ColourMap& colours)
    : connection_(connection),
      colours_(colours),
      font_(connection),
      gc_(XCreateGC(connection.display(), connection.root(), 0, nullptr)) {
  XSetGraphicsExposures(connection.display(), gc_, False);
}

Painter::~Painter() { XFreeGC(connection_.display(), gc_); }

XftDraw* Painter::NewTextTarget(Window window) const {
  return XftDrawCreate(connection_.display(), window, connection_.visual(),
                       connection_.colormap());
}

void Painter::SetColour(TColor colour) {
  XSetForeground(connection_.display(), gc_, colours_.Pixel(colour));
}

void Painter::FillRoundedRect(Drawable target, int x, int y, int width,
                              int height, int radius, TColor colour) {
  if (width <= 0 || height <= 0) return;
  // At most half the shorter side, so that the top and bottom corner rows cannot overlap.
  radius = std::max(0, std::min({radius, width / 2, height / 2}));
  std::vector<XRectangle> rows;
  auto add = [&](int left, int top, int w, int h) {
    // A size below zero would wrap to a huge one in the unsigned casts.
    if (w > 0 && h > 0) {
      rows.push_back({static_cast<short>(left), static_cast<short>(top),
                      static_cast<unsigned short>(w),
                      static_cast<unsigned short>(h)});
    }
  };
  for (int row = 0; row < radius; ++row) {
    const int inset = CornerInset(radius, row);
    add(x + inset, y + row, width - 2 * inset, 1);
    add(x + inset, y + height - 1 - row, width - 2 * inset, 1);
  }
  // The straight middle: a height of 10 with radius 4 leaves 2 rows.
  add(x, y + radius, width, height - 2 * radius);
  SetColour(colour);
  XFillRectangles(connection_.display(), target, gc_, rows.data(),
                  static_cast<int>(rows.size()));
}

void Painter::DrawFocusRect(Drawable target, int x, int y, int width,
                            int height, TColor colour) {
  if (width <= 1 || height <= 1) return;
  static const char kDots[] = {1, 1};
  SetColour(colour);
  XSetLineAttributes(connection_.display(), gc_, 0, LineOnOffDash, CapButt,
                     JoinMiter);
  XSetDashes(connection_.display(), gc_, 0, kDots, 2);
  // X outlines cover one pixel more than the width and height given, hence the minus one.
  XDrawRectangle(connection_.display(), target, gc_, x, y,
                 static_cast<unsigned>(width - 1),
                 static_cast<unsigned>(height - 1));
  XSetLineAttributes(connection_.display(), gc_, 0, LineSolid, CapButt,
                     JoinMiter);
}

void Painter::DrawText(XftDraw* target, int x, int baseline,
                       std::string_view utf8, TColor colour) {
  // The pixel comes from our colour map, so text on a full 8-bit colormap
  // still gets the nearest colour instead of failing to allocate.
  const Rgb rgb = SplitColor(colour);
  XftColor xft{};
  xft.pixel = colours_.Pixel(colour);
  // Xft's channels have 16 bits: times 257, 255 becomes exactly 65535 and 0 stays 0.
  xft.color = {static_cast<unsigned short>(rgb.r * 257),
               static_cast<unsigned short>(rgb.g * 257),
               static_cast<unsigned short>(rgb.b * 257), 0xFFFF};
  XftDrawStringUtf8(target, &xft, font_.get(), x, baseline,
                    reinterpret_cast<const FcChar8*>(utf8.data()),
                    static_cast<int>(utf8.size()));
}

}  // namespace platform::x11
