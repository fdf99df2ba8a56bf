#include "drawn/button_look.h"

#include <algorithm>
#include <cmath>

namespace platform::drawn {
namespace {

struct Scheme {
  TColor face, border;
};

constexpr Scheme kNormal{RGBToColor(253, 253, 253), RGBToColor(190, 190, 190)};
constexpr Scheme kHot{RGBToColor(224, 238, 249), RGBToColor(0, 120, 212)};
constexpr Scheme kPressed{RGBToColor(204, 228, 247), RGBToColor(0, 84, 153)};
constexpr TColor kText = RGBToColor(0, 0, 0);
constexpr TColor kFocusFrame = RGBToColor(32, 32, 32);
constexpr int kRadius = 4;
// From the button's edge to its focus frame.
constexpr int kFocusInset = 3;

// How far row `row` of a corner of that radius starts from the straight
// edge: the circle through the row's middle, rounded to a pixel.
int CornerInset(int radius, int row) {
  const double dy = radius - row - 0.5;
  return static_cast<int>(
      std::lround(radius - std::sqrt(radius * radius - dy * dy)));
}

}  // namespace

std::vector<Bounds> RoundedRectangle(const Bounds& r, int radius) {
  std::vector<Bounds> rows;
  if (r.width <= 0 || r.height <= 0) return rows;
  radius = std::max(0, std::min({radius, r.width / 2, r.height / 2}));
  const auto add = [&rows](int left, int top, int width, int height) {
    if (width > 0 && height > 0) rows.push_back({left, top, width, height});
  };
  for (int row = 0; row < radius; ++row) {
    const int inset = CornerInset(radius, row);
    add(r.left + inset, r.top + row, r.width - 2 * inset, 1);
    add(r.left + inset, r.top + r.height - 1 - row, r.width - 2 * inset, 1);
  }
  add(r.left, r.top + radius, r.width, r.height - 2 * radius);
  return rows;
}

void PaintButton(Surface& surface, int width, int height,
                 const ButtonLook& look, std::string_view caption) {
  const Scheme& scheme = look.pressed ? kPressed : look.hot ? kHot : kNormal;
  // The border is what the face, one pixel smaller, leaves showing.
  surface.FillRectangles(RoundedRectangle({0, 0, width, height}, kRadius),
                         scheme.border);
  surface.FillRectangles(
      RoundedRectangle({1, 1, width - 2, height - 2}, kRadius - 1),
      scheme.face);
  const Bounds frame{kFocusInset, kFocusInset, width - 2 * kFocusInset,
                     height - 2 * kFocusInset};
  // A frame needs two pixels each way to be one.
  if (look.focused && frame.width > 1 && frame.height > 1) {
    surface.DrawFocusFrame(frame, kFocusFrame);
  }
  const int x = (width - surface.TextWidth(caption)) / 2;
  const int baseline = (height - surface.LineHeight()) / 2 + surface.Ascent();
  surface.DrawText(x, baseline, caption, kText);
}

}  // namespace platform::drawn
