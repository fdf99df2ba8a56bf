// The Draw command as a user sees it, the Linux program beside the Windows
// ones under Wine: on one private Xvfb, each is started afresh for every run
// (under Wine the window keeps its picture when covered, so only a new
// program shows an empty drawing area) and timed from the click on Draw to
// the drawing area showing the complete picture. The screen is polled: the
// looks load the X server a little, and a time is the end of the first look
// that saw the picture complete, which the drawing ended before, but after
// the look before had started.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "e2e/harness/picture.h"
#include "e2e/harness/sphere_program.h"
#include "e2e/harness/wait.h"
#include "e2e/harness/wine_support.h"

namespace {

using Clock = std::chrono::steady_clock;
using e2e::Image;
using e2e::Rect;

constexpr auto kPollPause = std::chrono::milliseconds(2);

// Every run's time, in the order run.
std::string Listed(const std::vector<double>& values) {
  std::string text;
  for (const double v : values) {
    text += (text.empty() ? "" : " ") + std::to_string(std::lround(v));
  }
  return text;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Timing {
  std::vector<double> draws;  // click to complete picture, ms
  std::vector<double> late;   // how late each draw's time may be, ms
};

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Polls until `shown` holds, or throws `what` after `timeout`.
void Await(const std::function<bool()>& shown, std::chrono::seconds timeout,
           const std::string& what) {
  if (!e2e::WaitUntil(shown, timeout)) throw std::runtime_error(what);
}

// One run: start the program, wait for its empty drawing area, click Draw
// and poll until the picture is complete; then close it.
void TimeOneDraw(const e2e::XServer& server, e2e::XSession& x,
                 const e2e::Command& command, Timing& timing) {
  e2e::ChildProcess process(e2e::OnDisplay(command, server.DisplayName()));
  const auto form = x.FindWindow("Form1", e2e::kWindowTimeout);
  if (!form) {
    throw std::runtime_error("no window Form1 showed; stderr: " +
                             process.Stderr());
  }
  x.Focus(*form);
  const Rect client = x.ClientRect(*form);
  const Rect area{client.x + e2e::kDrawingArea.x,
                  client.y + e2e::kDrawingArea.y, e2e::kDrawingArea.width,
                  e2e::kDrawingArea.height};
  std::optional<platform::TColor> background;
  Await(
      [&] {
        background = e2e::PaintedBackground(x.ReadScreen(client));
        return background.has_value();
      },
      e2e::kWindowTimeout, "the form never showed empty");
  // Nothing owed from the start-up may run on the clock.
  x.CatchUp(*form);
  const Image picture = e2e::DrawnPicture(*background);

  const auto start = Clock::now();
  x.Click(client.x + e2e::kDrawButton.x + e2e::kDrawButton.width / 2,
          client.y + e2e::kDrawButton.y + e2e::kDrawButton.height / 2);
  // The server takes a look's snapshot once it gets to the request, behind
  // what the program sent: some time between the look's start and end.
  Clock::time_point look_before = start, look = start;
  Await(
      [&] {
        look_before = look;
        look = Clock::now();
        if (e2e::Differences(x.ReadScreen(area), picture).empty()) {
          return true;
        }
        std::this_thread::sleep_for(kPollPause);
        return false;
      },
      e2e::kDrawTimeout, "the picture never showed complete");
  const auto end = Clock::now();
  timing.draws.push_back(Milliseconds(end - start));
  timing.late.push_back(Milliseconds(end - look_before));

  x.RequestClose(*form);
  if (process.WaitForExit(e2e::kExitTimeout) != 0) {
    throw std::runtime_error("the program did not end with exit code 0");
  }
}

int Run(int runs) {
  const e2e::WineSetup wine32{WINE_RUN, "win32", WINE32_PREFIX,
                              SPHERE_WINDOWS_EXE};
  const e2e::WineSetup wine64{WINE_RUN, "win64", WINE64_PREFIX,
                              SPHERE_WINDOWS_X64_EXE};
  e2e::PrepareWine(wine32);
  e2e::PrepareWine(wine64);
  const e2e::XServer server;
  e2e::XSession x(server.DisplayName());

  // Interleaved, so that a change in the machine's load falls on each.
  const e2e::Command linux_sphere{{SPHERE_EXE}, e2e::EnvironmentWith({})};
  Timing linux_timing, wine32_timing, wine64_timing;
  for (int i = 0; i < runs; ++i) {
    TimeOneDraw(server, x, linux_sphere, linux_timing);
    TimeOneDraw(server, x, e2e::WineSphereCommand(wine32), wine32_timing);
    TimeOneDraw(server, x, e2e::WineSphereCommand(wine64), wine64_timing);
  }
  e2e::WaitForWineToEnd(wine32.prefix);
  e2e::WaitForWineToEnd(wine64.prefix);

  std::printf(
      "Draw, click to the complete picture on the screen (Xvfb %s), "
      "median of %d runs; of each, up to the median lateness may be "
      "polling:\n"
      "                             median ms  polling ms  runs\n",
      server.DisplayName().c_str(), runs);
  const struct {
    const char* name;
    const Timing& timing;
  } rows[] = {{"Linux sphere", linux_timing},
              {"Wine, 32-bit sphere.exe", wine32_timing},
              {"Wine, 64-bit sphere.exe", wine64_timing}};
  for (const auto& row : rows) {
    std::printf("  %-25s %9.1f %11.1f  (%s)\n", row.name,
                Median(row.timing.draws), Median(row.timing.late),
                Listed(row.timing.draws).c_str());
  }
  const double linux_ms = Median(linux_timing.draws);
  const double wine32_ms = Median(wine32_timing.draws);
  const double wine64_ms = Median(wine64_timing.draws);
  std::printf(
      "  Wine 32-bit/Linux         %9.2f\n"
      "  Wine 64-bit/Linux         %9.2f\n"
      "  Wine 32-bit/Wine 64-bit   %9.2f\n"
      "A time is the end of the first look that saw the complete picture; "
      "the drawing ended after the look before it started, so the polling "
      "column is how late the time may be. The looks load the X server a "
      "little.\n",
      wine32_ms / linux_ms, wine64_ms / linux_ms, wine32_ms / wine64_ms);
  return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
  if (argc > 2 || runs < 1) {
    std::fprintf(stderr, "usage: screen_draw_bench [runs]\n");
    return EXIT_FAILURE;
  }
  try {
    return Run(runs);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "screen_draw_bench: %s\n", error.what());
    return EXIT_FAILURE;
  }
}
