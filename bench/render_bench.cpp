#include <benchmark/benchmark.h>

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
