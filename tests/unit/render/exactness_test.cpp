// The renderer's fast paths against the picture's plain definition, over
// the whole grid (it is finite, so nothing is sampled): the walk's tables
// against a walk that works out every point afresh, and the projection in
// double against the wide one, for every point plotted; then the places
// where the double arithmetic could round the other way.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "recording.h"
#include "render/extended.h"
#include "render/grid.h"
#include "render/projection.h"
#include "render/sphere.h"
#include "render/x87_precision.h"

namespace {

using render::Extended;
using render::Pixel;
using render_testing::Bits;
using render_testing::Point;
using render_testing::RecordingArea;

// The walk as the picture defines it: each value advanced by addition, and
// at every point the products, the differences and the root in the wide
// format.
std::vector<Point> PlainWalk(Extended step) {
  [[maybe_unused]] const render::X87ExtendedPrecision precision;
  std::vector<Point> points;
  for (double x = render::kGridStart; x <= render::kGridEnd;
       x = render::NextGridValue(x, step)) {
    const Extended rest = Extended{1} - static_cast<Extended>(x) * x;
    for (double y = render::kGridStart; y <= render::kGridEnd;
         y = render::NextGridValue(y, step)) {
      const Extended t = rest - static_cast<Extended>(y) * y;
      if (t < 0) continue;
      points.push_back({x, y, static_cast<double>(std::sqrt(t))});
    }
  }
  return points;
}

TEST(Exactness, TheWalkPassesEveryPointOfThePlainWalk) {
  // The program's step, and a finer one that the benchmarks use.
  for (const Extended step : {render::kGridStep, Extended{0.0015L}}) {
    std::vector<Point> walked;
    render::DrawSphereGrid(step, [&](double x, double y, double z) {
      walked.push_back({x, y, z});
    });
    const std::vector<Point> plain = PlainWalk(step);
    ASSERT_EQ(walked.size(), plain.size()) << "step " << step;
    for (std::size_t i = 0; i < plain.size(); ++i) {
      const Point &a = walked[i], &b = plain[i];
      ASSERT_TRUE(Bits(a.x) == Bits(b.x) && Bits(a.y) == Bits(b.y) &&
                  Bits(a.z) == Bits(b.z))
          << "step " << step << ", point " << i << ": (" << a.x << ", " << a.y
          << ", " << a.z << ") against (" << b.x << ", " << b.y << ", " << b.z
          << ")";
    }
  }
}

TEST(Exactness, EveryWriteIsTheWidePathsPixel) {
  RecordingArea recorded(501, 504);
  render::DrawSphere([&](double x, double y, double z) {
    render::PlotPoint(recorded, x, y, z);
  });
  const std::vector<Point> plain = PlainWalk(render::kGridStep);
  ASSERT_EQ(recorded.writes.size(), plain.size());
  for (std::size_t i = 0; i < plain.size(); ++i) {
    const Point& p = plain[i];
    const Pixel wide = render::ProjectAndShadeWide(p.x, p.y, p.z, 501, 504);
    const auto& w = recorded.writes[i];
    ASSERT_EQ((Pixel{w.x, w.y, w.colour}), wide)
        << "write " << i << " for (" << p.x << ", " << p.y << ", " << p.z
        << ")";
  }
}

TEST(Exactness, PointsByAHalfGetTheWidePathsPixel) {
  // Each starts where an offset, 255 b or b itself is a half or 0, or as
  // near as a double gets, and one coordinate is stepped a unit in the last
  // place at a time, across more than the fast path's margins on either
  // side: wherever double arithmetic could round the other way, the fast
  // path must have left the point to the wide one.
  const struct {
    const char* what;
    double x, y, z;
    int stepped;  // 0 for x, 1 for y
  } cases[] = {
      {"X offset 12.5", 0.0625, 0, 0, 0},
      {"X offset 37.5 at depth 0.6", 0.165, 0.1, 0.6, 0},
      {"X offset -80.5 at depth 0.3", -0.37835, 0.2, 0.3, 0},
      {"Y offset 37.5", 0, 0.1875, 0, 1},
      {"Y offset 60.5 at depth 0.8", 0.05, 0.25410, 0.8, 1},
      {"255 b = 63.5", 127.0 / 255, 0, 0, 0},
      {"255 b = 200.5 at depth 0.5", 0.4,
       2 * (200.5 / 255 - 0.2 - 0.707107 * 0.5), 0.5, 1},
      {"b = 0", 0.3, -0.3, 0, 1},
      // Here b is 5.6e-17 in double, and exactly 0 in the wide format.
      {"b = 0 at depth 0.4", -0.89150554675638682, 0.32449965520662677,
       0.40093358681908114, 1},
  };
  constexpr int kSteps = 3000;
  constexpr double kUp = std::numeric_limits<double>::infinity();
  for (const auto& c : cases) {
    double v = c.stepped == 0 ? c.x : c.y;
    for (int i = 0; i < kSteps; ++i) v = std::nextafter(v, -kUp);
    for (int i = -kSteps; i <= kSteps; ++i, v = std::nextafter(v, kUp)) {
      const double x = c.stepped == 0 ? v : c.x;
      const double y = c.stepped == 1 ? v : c.y;
      ASSERT_EQ(render::ProjectAndShade(x, y, c.z, 501, 504),
                render::ProjectAndShadeWide(x, y, c.z, 501, 504))
          << c.what << ", " << i << " steps: (" << x << ", " << y << ", " << c.z
          << ")";
    }
  }
}

TEST(Exactness, PointsOffTheUnitSphereGetTheWidePathsPixel) {
  // The margins hold for |x|, |y| <= 1 and 0 <= z <= 1 only; beyond, and
  // for what is not a number, the wide path answers.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Point cases[] = {
      {1.5, 0.25, 0},   {-3, 2, 0.5},      {0.5, 1e9, 1}, {0.2, 0.3, 1.5},
      {0.2, 0.3, -0.5}, {1, 1, 1},         {nan, 0, 0},   {0, nan, 0},
      {0, 0, nan},      {inf, 0, 0},       {0, -inf, 0},  {1e-310, -1e-310, 0},
      {1e14, 0.5, 0},   {0.5, -3e15, 0.5},
  };
  for (const Point& p : cases) {
    EXPECT_EQ(render::ProjectAndShade(p.x, p.y, p.z, 501, 504),
              render::ProjectAndShadeWide(p.x, p.y, p.z, 501, 504))
        << "(" << p.x << ", " << p.y << ", " << p.z << ")";
  }
}

}  // namespace
