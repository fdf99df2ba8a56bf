#include <benchmark/benchmark.h>

#include "render/memory_area.h"
#include "render/sphere.h"

namespace {

constexpr int kPlottedPoints = 349046;

void BM_DrawSphere(benchmark::State& state) {
  render::MemoryArea area(501, 504);
  for (auto _ : state) {
    render::DrawSphere([&](double x, double y, double z) {
      render::PlotPoint(area, x, y, z);
    });
    benchmark::DoNotOptimize(area.Pixels().data());
  }
  // Seconds per plotted point, the unit of work that reaches the screen.
  state.counters["per_point"] = benchmark::Counter(
      kPlottedPoints, benchmark::Counter::kIsIterationInvariantRate |
                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_DrawSphere)->Unit(benchmark::kMillisecond);

void BM_PlotPoint(benchmark::State& state) {
  render::MemoryArea area(501, 504);
  double x = 0.3, y = -0.4, z = 0.8660254037844386;
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    render::PlotPoint(area, x, y, z);
  }
}
BENCHMARK(BM_PlotPoint);

}  // namespace
