/*
 * Paints a push button in layers, each over the last: border, face, focus ring, caption. The look
 * picks the colours, and every position follows from the width and height passed in.
 */
#include "platform/x11/button_face.h"

namespace platform::x11 {
namespace {

// Red goes in the low byte: Colour(0, 120, 212) is 0xD47800.
constexpr TColor Colour(unsigned r, unsigned g, unsigned b) {
  return r | g << 8 | b << 16;
}

struct Scheme {
  TColor face, border;
};

constexpr Scheme kNormal{Colour(253, 253, 253), Colour(190, 190, 190)};
constexpr Scheme kHot{Colour(224, 238, 249), Colour(0, 120, 212)};
constexpr Scheme kPressed{Colour(204, 228, 247), Colour(0, 84, 153)};
constexpr TColor kText = Colour(0, 0, 0);
constexpr TColor kFocusRing = Colour(32, 32, 32);
constexpr int kRadius = 4;

}  // namespace

void PaintButtonFace(Painter& painter, Window window, XftDraw* text, int width,
                     int height, std::string_view caption, ButtonLook look) {
  // Pressed is tested first, so a button both held and under the pointer shows as held.
  const Scheme& scheme = look.pressed ? kPressed : look.hot ? kHot : kNormal;
  // The border is what the face, one pixel smaller, leaves showing.
  painter.FillRoundedRect(window, 0, 0, width, height, kRadius, scheme.border);
  painter.FillRoundedRect(window, 1, 1, width - 2, height - 2, kRadius - 1,
                          scheme.face);
  if (look.focused) {
    painter.DrawFocusRect(window, 3, 3, width - 6, height - 6, kFocusRing);
  }
  const UiFont& font = painter.font();
  // A caption wider than the button gives a negative x and overhangs both sides.
  const int x = (width - font.Width(caption)) / 2;
  const int baseline = (height - font.LineHeight()) / 2 + font.Ascent();
  painter.DrawText(text, x, baseline, caption, kText);
}

}  // namespace platform::x11
