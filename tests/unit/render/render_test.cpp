#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "fingerprint.h"
#include "recording.h"
#include "render/extended.h"
#include "render/grid.h"
#include "render/memory_area.h"
#include "render/sphere.h"
#include "rounding.h"

namespace {

using platform::TColor;
using render::MemoryArea;

using render_testing::Bits;
using render_testing::Point;
using render_testing::RecordingArea;

std::vector<Point> RecordDraw() {
  std::vector<Point> points;
  points.reserve(349046);
  render::DrawSphere([&](double x, double y, double z) {
    points.push_back({x, y, z});
  });
  return points;
}

#define EXPECT_SAME_BITS(actual, expected) \
  EXPECT_EQ(Bits(actual), Bits(expected)) << (actual) << " vs " << (expected)

std::vector<double> GridValues() {
  std::vector<double> values;
  for (double v = render::kGridStart; v <= render::kGridEnd;
       v = render::NextGridValue(v)) {
    values.push_back(v);
  }
  return values;
}

TEST(GridSequence, HasItsValuesToTheLastBit) {
  const std::vector<double> grid = GridValues();
  ASSERT_EQ(grid.size(), 667u);
  EXPECT_SAME_BITS(grid.front(), -1.0);
  EXPECT_SAME_BITS(grid[1], -0.997);
  EXPECT_SAME_BITS(grid.back(), 0.9980000000000017);
  EXPECT_GT(render::NextGridValue(grid.back()), 1.0);

  // Zero is never reached; these stand on either side of it.
  EXPECT_SAME_BITS(grid[333], -0.0009999999999991483);
  EXPECT_SAME_BITS(grid[334], 0.002000000000000852);

  // The last bit of these two tells wide arithmetic from plain double.
  if constexpr (render::kHasExtended) {
    EXPECT_SAME_BITS(grid[337], 0.011000000000000851);
    EXPECT_SAME_BITS(grid[338], 0.01400000000000085);
  } else {
    EXPECT_SAME_BITS(grid[337], 0.011000000000000853);
    EXPECT_SAME_BITS(grid[338], 0.014000000000000852);
  }
}

TEST(DrawSphere, PlotsEveryFrontPointInColumnOrder) {
  const std::vector<Point> points = RecordDraw();
  ASSERT_EQ(points.size(), 349046u);

  EXPECT_SAME_BITS(points.front().x, -0.997);
  EXPECT_SAME_BITS(points.front().y, -0.07599999999999918);
  EXPECT_SAME_BITS(points.back().x, 0.9980000000000017);
  EXPECT_SAME_BITS(points.back().y, 0.062000000000000874);
  for (const Point& p : {points.front(), points.back()}) {
    EXPECT_SAME_BITS(
        p.z, static_cast<double>(
                 std::sqrt((render::Extended{1} - render::Extended{p.x} * p.x) -
                           render::Extended{p.y} * p.y)));
  }

  // Columns in order of x, each walked top to bottom.
  std::map<std::uint64_t, int> per_column;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const Point &a = points[i - 1], &b = points[i];
    ASSERT_TRUE(a.x < b.x || (a.x == b.x && a.y < b.y)) << "at call " << i;
  }
  for (const Point& p : points) ++per_column[Bits(p.x)];
  const std::vector<double> grid = GridValues();
  EXPECT_EQ(per_column.count(Bits(grid[0])), 0u);
  EXPECT_EQ(per_column[Bits(grid[1])], 52);
  EXPECT_EQ(per_column[Bits(grid[333])], 666);
  EXPECT_EQ(per_column[Bits(grid[334])], 666);

  for (const Point& p : points) ASSERT_GE(p.z, 0.0);
}

TEST(DrawSphere, HandsOnTheSamePointsWhereverItsArithmeticIsTheSame) {
  // Every bit of all 349046 points: with 64-bit significands as drawn on
  // x86-64 Linux, in plain double as drawn with -mlong-double-64. A fused
  // multiply-subtract in 1 - x x - y y rounds once where double rounds
  // twice, and moves some depths by their last bit.
  Fingerprint fingerprint;
  render::DrawSphere(
      [&](double x, double y, double z) { fingerprint.Add(x, y, z); });
  EXPECT_EQ(fingerprint.value,
            render::kHasExtended ? 0x42698c077e430a7du : 0xc169471beaf08b14u)
      << std::hex << fingerprint.value;
}

TEST(PlotPoint, ProjectsAndShadesTheRulePoints) {
  struct Case {
    const char* what;
    double x, y, z;
    int px, py;
    int blue;
  };
  // With z = 0 the projection is exactly 200 x, so the pixel is known.
  const Case cases[] = {
      {"front of the sphere", 0, 0, 1, 250, 252, 180},
      {"right edge, 127.5 rounds to even", 1, 0, 0, 450, 252, 128},
      {"left edge faces away", -1, 0, 0, 50, 252, 10},
      {"b exactly 0 is unlit", 0.5, -0.5, 0, 350, 152, 10},
      {"b = 0.001 is black", 0.002, 0, 0, 250, 252, 0},
      // Offsets of exactly 12.5 and 37.5 pixels round to even.
      {"offset 12.5 rounds down", 0.0625, 0, 0, 262, 252, 8},
      {"offset 37.5 rounds up", 0.1875, -0.1875, 0, 288, 214, 10},
  };
  for (const Case& c : cases) {
    RecordingArea area(501, 504);
    render::PlotPoint(area, c.x, c.y, c.z);
    ASSERT_EQ(area.writes.size(), 1u) << c.what;
    EXPECT_EQ(area.writes[0].x, c.px) << c.what;
    EXPECT_EQ(area.writes[0].y, c.py) << c.what;
    EXPECT_EQ(area.writes[0].colour, platform::RGBToColor(0, 0, c.blue))
        << c.what;
  }
}

TEST(PlotPoint, LeavesClippingToTheArea) {
  // Off a 4 x 4 area the renderer passes the true position on: neither
  // wrapped into the area nor dropped.
  RecordingArea recorded(4, 4);
  render::PlotPoint(recorded, 1, 0, 0);
  render::PlotPoint(recorded, -1, -1, 0);
  ASSERT_EQ(recorded.writes.size(), 2u);
  EXPECT_EQ(recorded.writes[0].x, 202);
  EXPECT_EQ(recorded.writes[0].y, 2);
  EXPECT_EQ(recorded.writes[1].x, -198);
  EXPECT_EQ(recorded.writes[1].y, -198);

  // A whole drawing into the small area fills it, writing nothing beyond.
  MemoryArea small(4, 4);
  render::DrawSphere(
      [&](double x, double y, double z) { render::PlotPoint(small, x, y, z); });
  EXPECT_EQ(std::count(small.Pixels().begin(), small.Pixels().end(),
                       MemoryArea::kUnset),
            0);
}

TEST(RoundHalfEven, SendsHalvesToTheEvenNeighbour) {
  // No double b makes 255 b exactly 0.5 or 1.5, so the rule is pinned on
  // the rounding step that both the blue and the positions go through.
  const std::pair<render::Extended, std::int64_t> cases[] = {
      {0.5, 0},   {1.5, 2},     {2.5, 2},     {-0.5, 0},
      {-1.5, -2}, {127.5, 128}, {0.49999, 0}, {254.50001, 255},
  };
  for (const auto& [value, rounded] : cases) {
    EXPECT_EQ(render::RoundHalfEven(value), rounded) << value;
  }
}

TEST(RGBToColor, PutsRedInTheLowestByte) {
  EXPECT_EQ(platform::RGBToColor(0x12, 0x34, 0x56), 0x00563412u);
  EXPECT_EQ(platform::RGBToColor(0, 0, 255), 255u * 65536u);
}

struct Picture {
  MemoryArea area{501, 504};
  Picture(int draws = 1) {
    for (int i = 0; i < draws; ++i) {
      render::DrawSphere([this](double x, double y, double z) {
        render::PlotPoint(area, x, y, z);
      });
    }
  }
};

TEST(Picture, HasItsFigures) {
  const Picture picture;
  const MemoryArea& area = picture.area;
  int drawn = 0, blue10 = 0, blue255 = 0, black = 0;
  int min_x = 501, max_x = -1, min_y = 504, max_y = -1;
  for (int y = 0; y < 504; ++y) {
    for (int x = 0; x < 501; ++x) {
      const TColor c = area.At(x, y);
      if (c == MemoryArea::kUnset) continue;
      ++drawn;
      ASSERT_EQ(c & 0xFF00FFFFu, 0u) << "not pure blue at " << x << "," << y;
      blue10 += c == platform::RGBToColor(0, 0, 10);
      blue255 += c == platform::RGBToColor(0, 0, 255);
      black += c == 0;
      min_x = std::min(min_x, x);
      max_x = std::max(max_x, x);
      min_y = std::min(min_y, y);
      max_y = std::max(max_y, y);
    }
  }
  EXPECT_EQ(drawn, 131643);
  EXPECT_EQ(blue10, 11850);
  EXPECT_EQ(blue255, 394);
  EXPECT_EQ(black, 116);
  EXPECT_EQ(min_x, 46);
  EXPECT_EQ(max_x, 454);
  EXPECT_EQ(min_y, 48);
  EXPECT_EQ(max_y, 456);
}

TEST(Picture, SplitsBlueTenIntoUnlitAndRoundedPoints) {
  // Which point wrote each pixel last, and whether it was lit.
  std::map<std::pair<int, int>, bool> last_lit;
  RecordingArea recorded(501, 504);
  render::DrawSphere([&](double x, double y, double z) {
    render::PlotPoint(recorded, x, y, z);
    const auto& w = recorded.writes.back();
    last_lit[{w.x, w.y}] = 0.5 * x + 0.5 * y + 0.707107 * z > 0;
  });
  EXPECT_EQ(recorded.writes.size(), 349046u);
  std::map<std::pair<int, int>, TColor> final_colour;
  for (const auto& w : recorded.writes) final_colour[{w.x, w.y}] = w.colour;
  int unlit = 0, rounded = 0;
  for (const auto& [pixel, colour] : final_colour) {
    if (colour != platform::RGBToColor(0, 0, 10)) continue;
    (last_lit[pixel] ? rounded : unlit)++;
  }
  EXPECT_EQ(unlit, 11634);
  EXPECT_EQ(rounded, 216);
}

// FNV-1a over the pixels, row by row, each colour's four bytes from the
// lowest: the whole final picture in one number.
std::uint64_t PictureHash(const MemoryArea& area) {
  std::uint64_t hash = 14695981039346656037u;
  for (const TColor c : area.Pixels()) {
    for (int shift = 0; shift < 32; shift += 8) {
      hash = (hash ^ ((c >> shift) & 0xFF)) * 1099511628211u;
    }
  }
  return hash;
}

TEST(Picture, IsTheSameOnEveryTarget) {
  // The points differ in their last bits where long double is not the
  // 80-bit format; the picture does not.
  EXPECT_EQ(PictureHash(Picture().area), 0xf98bd14cd7d791dfu);
}

TEST(Picture, IsWrittenTheSameOnEveryTarget) {
  // Every write, in order: where a point lands and its colour, whatever
  // later writes cover.
  RecordingArea recorded(501, 504);
  render::DrawSphere([&](double x, double y, double z) {
    render::PlotPoint(recorded, x, y, z);
  });
  ASSERT_EQ(recorded.writes.size(), 349046u);
  Fingerprint fingerprint;
  for (const auto& w : recorded.writes) {
    fingerprint.Add(static_cast<std::uint32_t>(w.x));
    fingerprint.Add(static_cast<std::uint32_t>(w.y));
    fingerprint.Add(w.colour);
  }
  EXPECT_EQ(fingerprint.value, 0xcb3e2f57edaf9479u)
      << std::hex << fingerprint.value;
}

TEST(Picture, DrawingTwiceLeavesTheSamePicture) {
  EXPECT_EQ(Picture(1).area.Pixels(), Picture(2).area.Pixels());
}

}  // namespace
