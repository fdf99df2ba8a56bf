// The sphere program's Draw command on the screen, beside the floor, on a
// private Xvfb:
//
// - the floor: the program's 349,046 writes worked out beforehand, then
//   one XDrawPoint each with a GC per colour. What any program that writes
//   each pixel at once must spend; the target.
// - the bare loop: the renderer with XSetForeground plus XDrawPoint per
//   pixel on one GC. A weak baseline: every colour change is a request.
//
// 1. The client's instructions a point, counted with callgrind (Xlib
//    included), against the floor's: a figure that does not move with the
//    machine's load. The program's count runs from its idle state before
//    the click to its answer to the ping behind it, as inlining leaves no
//    function to start it from; what else it runs then (the button's
//    repaints, the answer) is under 0.1 instruction a point. The floor's
//    runs over DrawFloor and the XSync after it. Of each the second Draw
//    is counted, when the pens of every colour exist.
// 2. Click to last pixel, in two placements: the program and the server
//    on one processor, where the wall time is the sum of both sides' work,
//    and on two, where the slower side sets it. The program's time runs
//    from the click to its answer to a _NET_WM_PING sent right behind the
//    click (and to a second one, a round trip more): it answers once the
//    drawing is done, and the server has drawn every point before it
//    passes the answer on. Our loops run as the program does, in a
//    process of their own (floor_client), and end with XSync.
//    Beside the times, the processor time of the X server and of the
//    client (the program, or the loops' process), per Draw.
// 3. Start-up: from the start of the process to its window mapped, and its
//    resident memory then, beside a bare Xlib window that shows one caption
//    through Xft.
//
//   x11_draw_bench [runs]     (default 9 of each, interleaved)

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "callgrind_count.h"
#include "e2e/harness/picture.h"
#include "e2e/harness/process_stats.h"
#include "e2e/harness/sphere_program.h"
#include "e2e/harness/wait.h"
#include "floor_program.h"
#include "placement.h"
#include "startup.h"

namespace {

constexpr double kPlottedPoints = 349046;

e2e::Command SphereCommand() {
  return {{SPHERE_COMMAND}, e2e::EnvironmentWith({})};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The second of the counts, the first warming up.
double WarmPerPoint(const std::vector<long long>& counts) {
  if (counts.size() < 2) throw std::runtime_error("fewer than two counts");
  return static_cast<double>(counts[1]) / kPlottedPoints;
}

double OursPerPoint() {
  const bench::InstructionCount count;
  e2e::SphereProgram sphere(count.Wrap(SphereCommand()));
  const pid_t pid = sphere.process.Pid();
  for (int draw = 1; draw <= 2; ++draw) {
    sphere.x.CatchUp(sphere.form);
    count.Zero(pid);
    sphere.ClickDraw();
    sphere.x.CatchUp(sphere.form);
    count.Dump(pid, draw);
  }
  sphere.x.RequestClose(sphere.form);
  sphere.process.WaitForExit(e2e::kExitTimeout);
  return WarmPerPoint(count.PerDump());
}

double FloorPerPoint() {
  const bench::InstructionCount count;
  e2e::XServer server;
  const e2e::Rect& c = e2e::kDrawingArea;
  const std::vector<std::string> place = {std::to_string(0), std::to_string(0),
                                          std::to_string(c.x + c.width),
                                          std::to_string(c.y + c.height)};
  e2e::Command command{{FLOOR_CLIENT, server.DisplayName()},
                       e2e::EnvironmentWith({})};
  command.argv.insert(command.argv.end(), place.begin(), place.end());
  e2e::ChildProcess floor(count.Wrap(command));
  if (floor.WaitForExit(e2e::kDrawTimeout) != 0) {
    throw std::runtime_error("the floor's client failed: " + floor.Stderr());
  }
  return WarmPerPoint(count.PerDump());
}

void CountInstructions() {
  const double ours = OursPerPoint(), floor = FloorPerPoint();
  std::printf(
      "Client instructions a point (callgrind, the second Draw, Xlib "
      "included):\n"
      "  ours  %8.1f\n"
      "  floor %8.1f\n"
      "  ours/floor %6.3f   (the target: at most 1.5)\n\n",
      ours, floor, ours / floor);
}

// Wall time and the two processes' processor time of each run, in ms.
struct Figures {
  std::vector<double> wall, server, client;
};

class Timer {
 public:
  Timer(pid_t server, pid_t client) : server_(server), client_(client) {}

  void Time(const std::function<void()>& work, Figures& figures) const {
    const long long server_start = e2e::CpuNanoseconds(server_);
    const long long client_start = e2e::CpuNanoseconds(client_);
    const auto start = std::chrono::steady_clock::now();
    work();
    const auto end = std::chrono::steady_clock::now();
    figures.wall.push_back(
        std::chrono::duration<double, std::milli>(end - start).count());
    figures.server.push_back((e2e::CpuNanoseconds(server_) - server_start) /
                             1e6);
    figures.client.push_back((e2e::CpuNanoseconds(client_) - client_start) /
                             1e6);
  }

 private:
  pid_t server_, client_;
};

void PrintRow(const char* name, const Figures& f) {
  std::printf("  %-10s %8.2f %12.2f %12.2f\n", name, Median(f.wall),
              Median(f.server), Median(f.client));
}

// The program, the server and this bench's loops on the processors named.
struct Placement {
  const char* name;
  int server, client;
};

void TimeDraws(int runs, const Placement& placement, e2e::SphereProgram& sphere,
               bench::FloorProgram& loops) {
  const pid_t server = sphere.server.Pid();
  bench::PinProcess(server, placement.server);
  bench::PinProcess(sphere.process.Pid(), placement.client);
  bench::PinProcess(loops.Pid(), placement.client);
  bench::PinThisThread(placement.client);
  const Timer program_timer(server, sphere.process.Pid());
  const Timer loops_timer(server, loops.Pid());

  // Only the window being timed is on the screen, so neither clips the
  // other's points; what the change exposes is repainted before the clock.
  Figures ours, floor_loop, bare_loop;
  auto time_ours = [&] {
    loops.Show(false);
    sphere.x.CatchUp(sphere.form);
    program_timer.Time(
        [&] {
          sphere.ClickDraw();
          sphere.x.CatchUp(sphere.form);
        },
        ours);
  };
  auto time_floor = [&] {
    loops.Show(true);
    loops_timer.Time([&] { loops.DrawFloor(); }, floor_loop);
  };
  auto time_bare = [&] {
    loops.Show(true);
    loops_timer.Time([&] { loops.DrawBare(); }, bare_loop);
  };

  // Warm up all three (fonts, caches, the colour GCs), then forget them.
  const std::array<std::function<void()>, 3> timed = {time_ours, time_floor,
                                                      time_bare};
  for (const auto& time : timed) time();
  ours = floor_loop = bare_loop = {};
  for (int i = 0; i < runs; ++i) {
    // Each starts in turn, so none always follows the same one.
    for (std::size_t k = 0; k < timed.size(); ++k) {
      timed[(i + k) % timed.size()]();
    }
  }

  std::printf(
      "Draw, click to last pixel on the screen, %s (server on processor "
      "%d, clients on %d), median of %d interleaved runs:\n"
      "             wall ms  server CPU ms  client CPU ms\n",
      placement.name, placement.server, placement.client, runs);
  PrintRow("ours", ours);
  PrintRow("floor", floor_loop);
  PrintRow("bare Xlib", bare_loop);
  const double ours_ms = Median(ours.wall);
  std::printf(
      "  ours/floor %8.3f\n"
      "  ours/bare  %8.3f\n\n",
      ours_ms / Median(floor_loop.wall), ours_ms / Median(bare_loop.wall));
}

void TimeDrawsInBothPlacements(int runs) {
  e2e::SphereProgram sphere(SphereCommand());
  bench::FloorProgram loops(sphere.server.DisplayName(), sphere.Client());
  const bench::Processors processors = bench::QuietProcessors();
  TimeDraws(runs, {"one processor", processors.first, processors.first}, sphere,
            loops);
  TimeDraws(runs, {"two processors", processors.first, processors.second},
            sphere, loops);
}

void TimeStarts(int runs) {
  e2e::XServer server;
  e2e::XSession x(server.DisplayName());
  const e2e::Command bare{{BARE_XFT_WINDOW}, e2e::EnvironmentWith({})};
  std::vector<double> ours_ms, bare_ms;
  std::vector<double> ours_kb, bare_kb;
  for (int i = 0; i < runs; ++i) {
    const bench::StartFigures ours =
        bench::TimeStart(server.DisplayName(), x, SphereCommand());
    const bench::StartFigures floor =
        bench::TimeStart(server.DisplayName(), x, bare);
    ours_ms.push_back(ours.to_mapped_ms);
    bare_ms.push_back(floor.to_mapped_ms);
    ours_kb.push_back(static_cast<double>(ours.resident_kb));
    bare_kb.push_back(static_cast<double>(floor.resident_kb));
  }
  std::printf(
      "Start-up to a mapped window, median of %d interleaved starts:\n"
      "             to mapped ms   RSS MB\n"
      "  ours       %8.2f %12.2f\n"
      "  bare Xft   %8.2f %12.2f\n"
      "  ours/bare  %8.3f %12.3f\n",
      runs, Median(ours_ms), Median(ours_kb) / 1024, Median(bare_ms),
      Median(bare_kb) / 1024, Median(ours_ms) / Median(bare_ms),
      Median(ours_kb) / Median(bare_kb));
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 9;
  if (argc > 2 || runs < 1) {
    std::fprintf(stderr, "usage: x11_draw_bench [runs]\n");
    return EXIT_FAILURE;
  }
  try {
    CountInstructions();
    TimeDrawsInBothPlacements(runs);
    TimeStarts(runs + 2);
    return EXIT_SUCCESS;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "x11_draw_bench: %s\n", error.what());
    return EXIT_FAILURE;
  }
}
