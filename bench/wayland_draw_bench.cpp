// The sphere program's Draw on Wayland, beside the Wayland floor, both
// clients of a weston on a private Xvfb (X11 backend, pixman renderer):
//
// - the floor (wayland_floor_client): the program's 349,046 writes worked
//   out beforehand, each one store into the window's wl_shm buffer, shown
//   as the program shows them (a frame when the compositor is ready for
//   one, the compositor's events read every 4096 writes). What any client
//   that writes each pixel at once into shared memory must spend.
//
// 1. The client's instructions a point, counted with callgrind
//    (libwayland and libdecor included), against the floor's. The
//    program's count runs from its idle state before Return to the moment
//    it has caught up behind it (its answers to two pings, its frames
//    shown); the floor's over its writes until its last frame is shown. Of
//    each the second Draw is counted.
// 2. Return to the picture shown: from the key into weston's window to the
//    program caught up (the Draw done, every frame it committed shown by
//    weston), against the floor's request to its last frame shown, each
//    in a process of its own; the picture checked exact once.
//
//   wayland_draw_bench [runs]     (default 9 of each, interleaved)

#include <X11/keysym.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "callgrind_count.h"
#include "e2e/harness/picture.h"
#include "e2e/harness/sphere_program.h"
#include "e2e/harness/weston.h"
#include "floor_program.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kPlottedPoints = 349046;

e2e::SphereOptions OnWayland() {
  e2e::SphereOptions options;
  options.wayland = true;
  return options;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// The second of the counts, the first warming up.
double WarmPerPoint(const std::vector<long long>& counts) {
  if (counts.size() < 2) throw std::runtime_error("fewer than two counts");
  return static_cast<double>(counts[1]) / kPlottedPoints;
}

// Return pressed, and the program caught up behind it: once weston has
// passed the key on (the press and the release), which a ping of the
// relay's would overtake.
void DrawByKey(e2e::SphereProgram& sphere) {
  using Seat = e2e::WaylandRelay::SeatEvent;
  const long keys = sphere.wayland_relay->Count(Seat::kKey);
  sphere.x.PressKey(XK_Return);
  if (!sphere.wayland_relay->WaitForMore(Seat::kKey, keys + 1,
                                         e2e::kDrawTimeout)) {
    throw std::runtime_error("weston never passed Return on");
  }
  sphere.CatchUp();
}

double OursPerPoint() {
  const bench::InstructionCount count;
  e2e::SphereProgram sphere(
      count.Wrap({{SPHERE_COMMAND}, e2e::EnvironmentWith({})}), OnWayland());
  const pid_t pid = sphere.process.Pid();
  for (int draw = 1; draw <= 2; ++draw) {
    sphere.CatchUp();
    count.Zero(pid);
    DrawByKey(sphere);
    count.Dump(pid, draw);
  }
  sphere.RequestClose();
  sphere.process.WaitForExit(e2e::kExitTimeout);
  return WarmPerPoint(count.PerDump());
}

// The floor as a client of weston on its own X server.
class Floor {
 public:
  // Serving requests over a socket, or, `counted`, drawing twice under
  // callgrind.
  Floor(const bench::InstructionCount* counted) {
    std::vector<std::string> argv = {WAYLAND_FLOOR_CLIENT};
    int ends[2] = {-1, -1};
    if (!counted) {
      if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        throw std::runtime_error(std::string("socketpair: ") +
                                 std::strerror(errno));
      }
      socket_ = ends[0];
      argv.insert(argv.end(), {"--serve", std::to_string(ends[1])});
    }
    e2e::Command command{argv, e2e::EnvironmentWith(weston_.ClientSettings())};
    process_ = std::make_unique<e2e::ChildProcess>(
        counted ? counted->Wrap(command) : command, ends[1]);
    if (ends[1] >= 0) close(ends[1]);
  }
  ~Floor() {
    if (socket_ >= 0) close(socket_);
    process_->WaitForExit(e2e::kExitTimeout);
  }

  void Draw() {
    if (!bench::AskOver(socket_, 'f')) {
      throw std::runtime_error("the floor did not answer: " +
                               process_->Stderr());
    }
  }
  e2e::ChildProcess& process() { return *process_; }

 private:
  e2e::XServer server_;
  e2e::Weston weston_{e2e::WestonOptions{.x_display = server_.DisplayName()}};
  int socket_ = -1;
  std::unique_ptr<e2e::ChildProcess> process_;
};

double FloorPerPoint() {
  const bench::InstructionCount count;
  Floor floor(&count);
  if (floor.process().WaitForExit(e2e::kDrawTimeout) != 0) {
    throw std::runtime_error("the floor failed: " + floor.process().Stderr());
  }
  return WarmPerPoint(count.PerDump());
}

void CountInstructions() {
  const double ours = OursPerPoint(), floor = FloorPerPoint();
  std::printf(
      "Client instructions a point on Wayland (callgrind, the second Draw, "
      "libwayland and libdecor included):\n"
      "  ours  %8.1f\n"
      "  floor %8.1f\n"
      "  ours/floor %6.3f\n\n",
      ours, floor, ours / floor);
}

void TimeDraws(int runs) {
  e2e::SphereProgram sphere({{SPHERE_COMMAND}, e2e::EnvironmentWith({})},
                            OnWayland());
  Floor floor(nullptr);
  std::vector<double> ours_ms, floor_ms;
  for (int run = 0; run < runs + 1; ++run) {
    const auto start = Clock::now();
    DrawByKey(sphere);
    const auto drawn = Clock::now();
    floor.Draw();
    const auto floored = Clock::now();
    // The first of each warms up.
    if (run == 0) continue;
    ours_ms.push_back(Ms(drawn - start));
    floor_ms.push_back(Ms(floored - drawn));
  }
  if (!sphere.WaitForDrawingArea(e2e::DrawnPicture()).empty()) {
    throw std::runtime_error("the picture weston shows is not exact");
  }
  sphere.RequestClose();
  sphere.process.WaitForExit(e2e::kExitTimeout);
  std::printf(
      "Return to the picture shown through weston, median of %d:\n"
      "  ours   %8.2f ms\n"
      "  floor  %8.2f ms\n"
      "  ours/floor %6.3f\n",
      runs, Median(ours_ms), Median(floor_ms),
      Median(ours_ms) / Median(floor_ms));
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 9;
  if (argc > 2 || runs < 1) {
    std::fprintf(stderr, "usage: wayland_draw_bench [runs]\n");
    return EXIT_FAILURE;
  }
  try {
    CountInstructions();
    TimeDraws(runs);
    return EXIT_SUCCESS;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "wayland_draw_bench: %s\n", error.what());
    return EXIT_FAILURE;
  }
}
