// Click to last pixel on the screen: the sphere program's Draw command
// against a bare Xlib loop drawing the same points with XSetForeground and
// XDrawPoint per pixel, on one private Xvfb. The program's time runs from
// the click to its answer to a _NET_WM_PING sent right behind the click:
// it answers once the drawing is done, and the server has drawn every point
// before it passes the answer on. The bare loop ends with XSync.
//
//   x11_draw_bench [runs]     (default 9 of each, interleaved)

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "e2e/driver/picture.h"
#include "e2e/driver/sphere_program.h"
#include "render/drawing_area.h"
#include "render/sphere.h"

namespace {

// The bare loop: a window of the form's size, place and background on a
// connection of its own, where a pixel is a foreground change and a point,
// clipped like the paint box. Override-redirect, so that mapping it over
// the form and taking it away again needs no window manager.
class BareWindow final : public render::DrawingArea {
 public:
  BareWindow(const std::string& display_name, const e2e::Rect& client)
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
  }
  ~BareWindow() override {
    XFreeGC(display_, gc_);
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
  }
  BareWindow(const BareWindow&) = delete;
  BareWindow& operator=(const BareWindow&) = delete;

  void Show(bool shown) {
    if (shown) {
      XMapRaised(display_, window_);
    } else {
      XUnmapWindow(display_, window_);
    }
    XSync(display_, False);
  }
  void Sync() { XSync(display_, False); }

  int Width() const override { return e2e::kDrawingArea.width; }
  int Height() const override { return e2e::kDrawingArea.height; }
  void SetPixel(int x, int y, platform::TColor colour) override {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return;
    // Depth 24 or 32 TrueColor: blue is the low byte of the pixel.
    const platform::Rgb rgb = platform::SplitColor(colour);
    XSetForeground(display_, gc_, rgb.b | rgb.g << 8 | rgb.r << 16);
    XDrawPoint(display_, window_, gc_, e2e::kDrawingArea.x + x,
               e2e::kDrawingArea.y + y);
  }

 private:
  Display* display_;
  Window window_;
  GC gc_;
};

double Milliseconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now() - start)
      .count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

int Run(int runs) {
  e2e::SphereProgram sphere({{SPHERE_COMMAND}, e2e::EnvironmentWith({})});
  BareWindow bare(sphere.server.DisplayName(), sphere.Client());

  // Only the window being timed is on the screen, so neither clips the
  // other's points; what the change exposes is repainted before the clock.
  auto time_ours = [&] {
    bare.Show(false);
    sphere.x.CatchUp(sphere.form);
    return Milliseconds([&] {
      sphere.ClickDraw();
      sphere.x.CatchUp(sphere.form);
    });
  };
  auto time_bare = [&] {
    bare.Show(true);
    sphere.x.CatchUp(sphere.form);
    return Milliseconds([&] {
      render::DrawSphere([&](double x, double y, double z) {
        render::PlotPoint(bare, x, y, z);
      });
      bare.Sync();
    });
  };

  std::vector<double> our_times, bare_times;
  time_ours();  // warm up both: fonts, caches, the colour GCs
  time_bare();
  for (int i = 0; i < runs; ++i) {
    // Alternate which goes first, so neither always follows the other.
    if (i % 2 == 0) {
      our_times.push_back(time_ours());
      bare_times.push_back(time_bare());
    } else {
      bare_times.push_back(time_bare());
      our_times.push_back(time_ours());
    }
  }

  const double ours_ms = Median(our_times), bare_ms = Median(bare_times);
  std::printf(
      "Draw, click to last pixel on the screen (Xvfb %s), median of %d "
      "runs:\n"
      "  ours      %8.2f ms\n"
      "  bare Xlib %8.2f ms\n"
      "  ours/bare %8.3f\n",
      sphere.server.DisplayName().c_str(), runs, ours_ms, bare_ms,
      ours_ms / bare_ms);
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
