// Click to last pixel on the screen: the sphere program's Draw command
// beside two loops of our own on one private Xvfb that draw the same
// points on a window of the form's size and place. The program's time runs
// from the click to its answer to a _NET_WM_PING sent right behind the
// click: it answers once the drawing is done, and the server has drawn
// every point before it passes the answer on. Our loops end with XSync.
//
// - the floor: the program's 349,046 writes worked out beforehand, then
//   one XDrawPoint each with a GC per colour. What any program that writes
//   each pixel at once must spend; the target.
// - the bare loop: the renderer with XSetForeground plus XDrawPoint per
//   pixel on one GC. A weak baseline: every colour change is a request.
//
// Beside the times, the processor time of the X server and of the client
// (the program, or this bench for its own loops), per Draw.
//
//   x11_draw_bench [runs]     (default 9 of each, interleaved)

#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "e2e/driver/picture.h"
#include "e2e/driver/process_stats.h"
#include "e2e/driver/sphere_program.h"
#include "render/drawing_area.h"
#include "render/sphere.h"

namespace {

// The drawing area as the renderer sees it, clipped like the paint box.
class AreaOnScreen : public render::DrawingArea {
 public:
  int Width() const override { return e2e::kDrawingArea.width; }
  int Height() const override { return e2e::kDrawingArea.height; }
  bool Inside(int x, int y) const {
    return x >= 0 && y >= 0 && x < Width() && y < Height();
  }
};

// Every write of one Draw, in order, in window coordinates.
struct Write {
  int x, y;
  platform::TColor colour;
};

class Recording final : public AreaOnScreen {
 public:
  void SetPixel(int x, int y, platform::TColor colour) override {
    if (!Inside(x, y)) return;
    writes.push_back(
        {e2e::kDrawingArea.x + x, e2e::kDrawingArea.y + y, colour});
  }
  std::vector<Write> writes;
};

// A window of the form's size, place and background on a connection of its
// own. Override-redirect, so that mapping it over the form and taking it
// away again needs no window manager.
class BenchWindow {
 public:
  BenchWindow(const std::string& display_name, const e2e::Rect& client)
      : display_(XOpenDisplay(display_name.c_str())) {
    if (!display_) throw std::runtime_error("cannot open the display twice");
    XSetWindowAttributes attributes{};
    attributes.background_pixel = 0xF0F0F0;
    attributes.override_redirect = True;
    window_ = XCreateWindow(display_, DefaultRootWindow(display_), client.x,
                            client.y, static_cast<unsigned>(client.width),
                            static_cast<unsigned>(client.height), 0,
                            CopyFromParent, InputOutput, CopyFromParent,
                            CWBackPixel | CWOverrideRedirect, &attributes);
    gc_ = XCreateGC(display_, window_, 0, nullptr);
    for (unsigned blue = 0; blue < pens_.size(); ++blue) {
      XGCValues values{};
      values.foreground = blue;
      pens_[blue] = XCreateGC(display_, window_, GCForeground, &values);
    }
  }
  ~BenchWindow() {
    for (GC pen : pens_) XFreeGC(display_, pen);
    XFreeGC(display_, gc_);
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
  }
  BenchWindow(const BenchWindow&) = delete;
  BenchWindow& operator=(const BenchWindow&) = delete;

  void Show(bool shown) {
    if (shown) {
      XMapRaised(display_, window_);
    } else {
      XUnmapWindow(display_, window_);
    }
    XSync(display_, False);
  }
  void Sync() { XSync(display_, False); }

  // The bare loop's pixel: a foreground change and a point.
  void SetForegroundAndDraw(int x, int y, platform::TColor colour) {
    // Depth 24 or 32 TrueColor: blue is the low byte of the pixel.
    const platform::Rgb rgb = platform::SplitColor(colour);
    XSetForeground(display_, gc_, rgb.b | rgb.g << 8 | rgb.r << 16);
    XDrawPoint(display_, window_, gc_, x, y);
  }
  // The floor's pixel: a point with the GC of its colour, pure blue.
  void DrawWithPen(int x, int y, platform::TColor colour) {
    XDrawPoint(display_, window_, pens_[platform::SplitColor(colour).b], x, y);
  }

 private:
  Display* display_;
  Window window_;
  GC gc_;
  std::array<GC, 256> pens_;
};

class BareLoop final : public AreaOnScreen {
 public:
  explicit BareLoop(BenchWindow& window) : window_(window) {}
  void SetPixel(int x, int y, platform::TColor colour) override {
    if (!Inside(x, y)) return;
    window_.SetForegroundAndDraw(e2e::kDrawingArea.x + x,
                                 e2e::kDrawingArea.y + y, colour);
  }

 private:
  BenchWindow& window_;
};

// Wall time and the two processes' processor time of each run, in ms.
struct Figures {
  std::vector<double> wall, server, client;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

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

int Run(int runs) {
  e2e::SphereProgram sphere({{SPHERE_COMMAND}, e2e::EnvironmentWith({})});
  BenchWindow window(sphere.server.DisplayName(), sphere.Client());
  const pid_t server = sphere.server.Pid();
  const Timer program_timer(server, sphere.process.Pid());
  const Timer bench_timer(server, getpid());

  Recording recording;
  render::DrawSphere([&](double x, double y, double z) {
    render::PlotPoint(recording, x, y, z);
  });
  BareLoop bare(window);

  // Only the window being timed is on the screen, so neither clips the
  // other's points; what the change exposes is repainted before the clock.
  Figures ours, floor_loop, bare_loop;
  auto time_ours = [&] {
    window.Show(false);
    sphere.x.CatchUp(sphere.form);
    program_timer.Time(
        [&] {
          sphere.ClickDraw();
          sphere.x.CatchUp(sphere.form);
        },
        ours);
  };
  auto time_floor = [&] {
    window.Show(true);
    bench_timer.Time(
        [&] {
          for (const Write& w : recording.writes) {
            window.DrawWithPen(w.x, w.y, w.colour);
          }
          window.Sync();
        },
        floor_loop);
  };
  auto time_bare = [&] {
    window.Show(true);
    bench_timer.Time(
        [&] {
          render::DrawSphere([&](double x, double y, double z) {
            render::PlotPoint(bare, x, y, z);
          });
          window.Sync();
        },
        bare_loop);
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

  const double ours_ms = Median(ours.wall);
  std::printf(
      "Draw, click to last pixel on the screen (Xvfb %s), median of %d "
      "interleaved runs:\n"
      "             wall ms  server CPU ms  client CPU ms\n",
      sphere.server.DisplayName().c_str(), runs);
  PrintRow("ours", ours);
  PrintRow("floor", floor_loop);
  PrintRow("bare Xlib", bare_loop);
  std::printf(
      "  ours/floor %8.3f   (the target: at most 1.2)\n"
      "  ours/bare  %8.3f\n",
      ours_ms / Median(floor_loop.wall), ours_ms / Median(bare_loop.wall));
  return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 9;
  if (argc > 2 || runs < 1) {
    std::fprintf(stderr, "usage: x11_draw_bench [runs]\n");
    return EXIT_FAILURE;
  }
  try {
    return Run(runs);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "x11_draw_bench: %s\n", error.what());
    return EXIT_FAILURE;
  }
}
