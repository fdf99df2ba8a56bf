#include <benchmark/benchmark.h>

#include <string>

#include "render/drawing_area.h"
#include "render/memory_area.h"
#include "render/sphere.h"

namespace {

constexpr int kPlottedPoints = 349046;

// Seconds per plotted point, the unit of work that reaches the screen.
void CountPoints(benchmark::State& state) {
  state.counters["per_point"] = benchmark::Counter(
      kPlottedPoints, benchmark::Counter::kIsIterationInvariantRate |
                          benchmark::Counter::kInvert);
}

// An area that keeps nothing: each pixel only has to be worked out.
class DiscardingArea final : public render::DrawingArea {
 public:
  int Width() const override { return 501; }
  int Height() const override { return 504; }
  void SetPixel(int x, int y, platform::TColor colour) override {
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(y);
    benchmark::DoNotOptimize(colour);
  }
};

// The grid walk alone: every point's z, and nothing done with it.
void BM_Walk(benchmark::State& state) {
  for (auto _ : state) {
    render::DrawSphere([](double x, double y, double z) {
      benchmark::DoNotOptimize(x);
      benchmark::DoNotOptimize(y);
      benchmark::DoNotOptimize(z);
    });
  }
  CountPoints(state);
}
BENCHMARK(BM_Walk)->Unit(benchmark::kMillisecond);

// A whole Draw's arithmetic: the walk and every point's pixel and colour.
void BM_Compute(benchmark::State& state) {
  DiscardingArea area;
  for (auto _ : state) {
    render::DrawSphere([&](double x, double y, double z) {
      render::PlotPoint(area, x, y, z);
    });
  }
  CountPoints(state);
}
BENCHMARK(BM_Compute)->Unit(benchmark::kMillisecond);

// The same with MemoryArea's stores, which the program never makes.
void BM_DrawSphere(benchmark::State& state) {
  render::MemoryArea area(501, 504);
  for (auto _ : state) {
    render::DrawSphere([&](double x, double y, double z) {
      render::PlotPoint(area, x, y, z);
    });
    benchmark::DoNotOptimize(area.Pixels().data());
  }
  CountPoints(state);
}
BENCHMARK(BM_DrawSphere)->Unit(benchmark::kMillisecond);

// Scale: one Draw's arithmetic over the same area for the grid steps
// 0.003 (the program's), 0.0015 and 0.00075, the argument being the index
// of the step; each halving of the step about quadruples the points.
constexpr render::Extended kScaleSteps[] = {0.003L, 0.0015L, 0.00075L};

// Points plotted per Draw at that step, and the step in the name's place.
void CountScalePoints(benchmark::State& state, render::Extended step) {
  double points = 0;
  render::DrawSphereGrid(step, [&](double, double, double) { ++points; });
  state.counters["points"] = points;
  state.counters["per_point"] =
      benchmark::Counter(points, benchmark::Counter::kIsIterationInvariantRate |
                                     benchmark::Counter::kInvert);
  state.SetLabel("step " + std::to_string(static_cast<double>(step)));
}

void BM_ScaleCompute(benchmark::State& state) {
  const render::Extended step = kScaleSteps[state.range(0)];
  DiscardingArea area;
  for (auto _ : state) {
    render::DrawSphereGrid(step, [&](double x, double y, double z) {
      render::PlotPoint(area, x, y, z);
    });
  }
  CountScalePoints(state, step);
}
BENCHMARK(BM_ScaleCompute)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_ScaleStored(benchmark::State& state) {
  const render::Extended step = kScaleSteps[state.range(0)];
  render::MemoryArea area(501, 504);
  for (auto _ : state) {
    render::DrawSphereGrid(step, [&](double x, double y, double z) {
      render::PlotPoint(area, x, y, z);
    });
    benchmark::DoNotOptimize(area.Pixels().data());
  }
  CountScalePoints(state, step);
}
BENCHMARK(BM_ScaleStored)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_PlotPoint(benchmark::State& state) {
  DiscardingArea area;
  double x = 0.3, y = -0.4, z = 0.8660254037844386;
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    render::PlotPoint(area, x, y, z);
  }
}
BENCHMARK(BM_PlotPoint);

}  // namespace
