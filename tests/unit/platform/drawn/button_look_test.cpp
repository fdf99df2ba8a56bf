// The push button's look, drawn on a surface that records what it is told.
#include "drawn/button_look.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::Bounds;
using platform::RGBToColor;
using platform::TColor;
using platform::drawn::ButtonLook;
using platform::drawn::PaintButton;
using platform::drawn::RoundedRectangle;

// A font of 7 pixels a character, 10 above the baseline, 14 a line.
struct Recording final : platform::drawn::Surface {
  struct Fill {
    std::vector<Bounds> rows;
    TColor colour;
  };
  struct Text {
    int x, baseline;
    std::string utf8;
    TColor colour;
  };
  std::vector<Fill> fills;
  std::vector<Bounds> frames;
  std::vector<Text> texts;

  void FillRectangles(std::span<const Bounds> rows, TColor colour) override {
    fills.push_back({{rows.begin(), rows.end()}, colour});
  }
  void DrawFocusFrame(const Bounds& frame, TColor) override {
    frames.push_back(frame);
  }
  void DrawText(int x, int baseline, std::string_view utf8,
                TColor colour) override {
    texts.push_back({x, baseline, std::string(utf8), colour});
  }
  int TextWidth(std::string_view utf8) const override {
    return 7 * static_cast<int>(utf8.size());
  }
  int Ascent() const override { return 10; }
  int LineHeight() const override { return 14; }
};

TEST(PaintButton, ShowsEachLookInItsColours) {
  const TColor kLightBorder = RGBToColor(190, 190, 190);
  const TColor kBlueBorder = RGBToColor(0, 120, 212);
  const TColor kDarkBorder = RGBToColor(0, 84, 153);
  struct Case {
    const char* name;
    ButtonLook look;
    TColor border, face;
  };
  const Case cases[] = {
      {"normal", {}, kLightBorder, RGBToColor(253, 253, 253)},
      {"hot", {.hot = true}, kBlueBorder, RGBToColor(224, 238, 249)},
      {"pressed", {.pressed = true}, kDarkBorder, RGBToColor(204, 228, 247)},
      // Held with the pointer on it, it shows pressed.
      {"hot and pressed",
       {.hot = true, .pressed = true},
       kDarkBorder,
       RGBToColor(204, 228, 247)},
      {"focused", {.focused = true}, kLightBorder, RGBToColor(253, 253, 253)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recording surface;
    PaintButton(surface, 107, 41, c.look, "Draw");
    ASSERT_EQ(surface.fills.size(), 2u);
    // The border is what the face, one pixel smaller, leaves showing.
    EXPECT_EQ(surface.fills[0].rows, RoundedRectangle({0, 0, 107, 41}, 4));
    EXPECT_EQ(surface.fills[0].colour, c.border);
    EXPECT_EQ(surface.fills[1].rows, RoundedRectangle({1, 1, 105, 39}, 3));
    EXPECT_EQ(surface.fills[1].colour, c.face);
    // The focus frame three pixels in, only with the focus.
    const std::vector<Bounds> frame = {{3, 3, 101, 35}};
    EXPECT_EQ(surface.frames, c.look.focused ? frame : std::vector<Bounds>{});
    // The caption in black, centred: (107 - 28) / 2 and (41 - 14) / 2 + 10.
    ASSERT_EQ(surface.texts.size(), 1u);
    EXPECT_EQ(surface.texts[0].x, 39);
    EXPECT_EQ(surface.texts[0].baseline, 23);
    EXPECT_EQ(surface.texts[0].utf8, "Draw");
    EXPECT_EQ(surface.texts[0].colour, RGBToColor(0, 0, 0));
  }
}

// However small, nothing is drawn outside the button or of no size, and
// the focus frame only where it has two pixels each way.
TEST(PaintButton, StaysInsideTinyButtons) {
  for (int width = 0; width <= 9; ++width) {
    for (int height = 0; height <= 9; ++height) {
      SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
      Recording surface;
      PaintButton(surface, width, height, {.focused = true}, "");
      for (const Recording::Fill& fill : surface.fills) {
        for (const Bounds& row : fill.rows) {
          EXPECT_GT(row.width, 0);
          EXPECT_GT(row.height, 0);
          EXPECT_GE(row.left, 0);
          EXPECT_GE(row.top, 0);
          EXPECT_LE(row.left + row.width, width);
          EXPECT_LE(row.top + row.height, height);
        }
      }
      EXPECT_EQ(surface.frames.size(), width >= 8 && height >= 8 ? 1u : 0u);
    }
  }
}

// Which pixels of a width x height box the rows cover, counting overlaps.
std::vector<std::vector<int>> Coverage(const std::vector<Bounds>& rows,
                                       int width, int height) {
  std::vector<std::vector<int>> covered(height, std::vector<int>(width, 0));
  for (const Bounds& r : rows) {
    for (int y = r.top; y < r.top + r.height; ++y) {
      for (int x = r.left; x < r.left + r.width; ++x) ++covered[y][x];
    }
  }
  return covered;
}

TEST(RoundedRectangle, CutsTheCornersAlongACircleAndCoversTheRestOnce) {
  // Radius 4: the circle through each row's middle leaves 2, 1, 0 and 0
  // pixels off the first rows.
  const std::vector<Bounds> rows = RoundedRectangle({0, 0, 20, 10}, 4);
  const auto covered = Coverage(rows, 20, 10);
  const int insets[] = {2, 1, 0, 0};
  for (int y = 0; y < 10; ++y) {
    const int inset = y < 4 ? insets[y] : y >= 6 ? insets[9 - y] : 0;
    for (int x = 0; x < 20; ++x) {
      const bool inside = x >= inset && x < 20 - inset;
      EXPECT_EQ(covered[y][x], inside ? 1 : 0) << x << ", " << y;
    }
  }
}

TEST(RoundedRectangle, KeepsTheRadiusWithinHalfTheSize) {
  struct Case {
    Bounds rectangle;
    int radius;
    std::vector<Bounds> rows;
  };
  const Case cases[] = {
      {{5, 6, 3, 3}, 0, {{5, 6, 3, 3}}},
      // Radius 1 at most: one row off each corner, none at the sides.
      {{0, 0, 3, 2}, 4, {{0, 0, 3, 1}, {0, 1, 3, 1}}},
      {{0, 0, 0, 5}, 4, {}},
      {{0, 0, 5, -1}, 4, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundedRectangle(c.rectangle, c.radius), c.rows)
        << c.rectangle.width << " x " << c.rectangle.height << ", radius "
        << c.radius;
  }
}

}  // namespace
