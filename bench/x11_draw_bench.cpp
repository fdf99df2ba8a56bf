// Click to last pixel on the screen: our Draw command (a TForm1 made from
// the app's layout, its button clicked) against a bare Xlib loop drawing
// the same points with XSetForeground and XDrawPoint per pixel. Each ends
// with XSync, so the server has drawn every pixel. Runs on $DISPLAY, or on
// an Xvfb of its own when that is unset.
//
//   x11_draw_bench [runs]     (default 9 of each, interleaved)

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>
// X.h's name for the first mouse button, which is also TForm1's field.
#undef Button1

#include "app/tform1.h"
#include "platform/application.h"
#include "platform/x11/x11_widget_set.h"
#include "render/drawing_area.h"
#include "render/sphere.h"

extern char** environ;

namespace {

// An Xvfb on a display number it picks itself, stopped again at the end.
class PrivateServer {
 public:
  PrivateServer() {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    const std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb",      "-displayfd", fd.c_str(),
                          "-screen",   "0",          "1280x1024x24",
                          "-nolisten", "tcp",        nullptr};
    // Its chatter while it looks for a free display number stays out.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null",
                                     O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&quiet, STDOUT_FILENO, STDERR_FILENO);
    const int spawned = posix_spawnp(&pid_, "Xvfb", &quiet, nullptr,
                                     const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) {
      throw std::runtime_error("cannot start Xvfb (is xvfb installed?)");
    }
    close(fds[1]);
    // Xvfb writes the display number once it takes connections.
    char number[16] = {};
    const ssize_t got = read(fds[0], number, sizeof number - 1);
    close(fds[0]);
    if (got <= 0) throw std::runtime_error("Xvfb did not start");
    display_ = ":" + std::to_string(std::atoi(number));
  }
  ~PrivateServer() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// The paint box's place in the form, as in app/tform1.layout.
constexpr int kAreaLeft = 9, kAreaTop = 8, kAreaWidth = 501, kAreaHeight = 504;

// The bare loop: a window of the form's size, place and background on a
// connection of its own, where a pixel is a foreground change and a point,
// clipped like the paint box. Override-redirect, so that mapping it over
// the form and taking it away again needs no window manager.
class BareWindow final : public render::DrawingArea {
 public:
  explicit BareWindow(const platform::Bounds& bounds)
      : display_(XOpenDisplay(nullptr)) {
    if (!display_) throw std::runtime_error("cannot open the display twice");
    XSetWindowAttributes attributes{};
    attributes.background_pixel = 0xF0F0F0;
    attributes.override_redirect = True;
    window_ = XCreateWindow(display_, DefaultRootWindow(display_), bounds.left,
                            bounds.top, static_cast<unsigned>(bounds.width),
                            static_cast<unsigned>(bounds.height), 0,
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

  Display* display() const { return display_; }
  void Show(bool shown) {
    if (shown) {
      XMapRaised(display_, window_);
    } else {
      XUnmapWindow(display_, window_);
    }
  }

  int Width() const override { return kAreaWidth; }
  int Height() const override { return kAreaHeight; }
  void SetPixel(int x, int y, render::Color colour) override {
    if (x < 0 || y < 0 || x >= kAreaWidth || y >= kAreaHeight) return;
    // Depth 24 or 32 TrueColor: blue is the low byte of the pixel.
    XSetForeground(display_, gc_,
                   render::BlueOf(colour) | render::GreenOf(colour) << 8 |
                       render::RedOf(colour) << 16);
    XDrawPoint(display_, window_, gc_, kAreaLeft + x, kAreaTop + y);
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
  auto widgets = platform::CreateWidgetSet();
  Display* ours = static_cast<platform::x11::X11WidgetSet&>(*widgets).display();
  platform::TApplication application(*widgets);
  platform::Application = &application;
  platform::RequireDerivedFormResource = true;
  application.Initialize();
  application.CreateForm(Form1);
  Form1->Show();

  if (DefaultDepth(ours, DefaultScreen(ours)) < 24) {
    throw std::runtime_error("the bare loop needs a 24- or 32-bit display");
  }
  BareWindow bare_window(Form1->BoundsRect());
  Display* bare = bare_window.display();

  // Only the window being timed is on the screen, so neither clips the
  // other's points; what the change exposes is repainted before the clock.
  auto settle = [&] {
    XSync(bare, False);
    XSync(ours, False);
    while (XPending(ours)) widgets->HandleMessage();
    XSync(ours, False);
  };
  auto time_ours = [&] {
    bare_window.Show(false);
    settle();
    return Milliseconds([&] {
      Form1->Button1->Click();
      XSync(ours, False);
    });
  };
  auto time_bare = [&] {
    bare_window.Show(true);
    settle();
    return Milliseconds([&] {
      render::DrawSphere([&](double x, double y, double z) {
        render::PlotPoint(bare_window, x, y, z);
      });
      XSync(bare, False);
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
  platform::Application = nullptr;

  const double ours_ms = Median(our_times), bare_ms = Median(bare_times);
  std::printf(
      "Draw, click to last pixel on the screen (%s), median of %d runs:\n"
      "  ours      %8.2f ms\n"
      "  bare Xlib %8.2f ms\n"
      "  ours/bare %8.3f (target at most 0.9)\n",
      DisplayString(ours), runs, ours_ms, bare_ms, ours_ms / bare_ms);
  return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 9;
  if (runs < 1) {
    std::fprintf(stderr, "usage: x11_draw_bench [runs]\n");
    return EXIT_FAILURE;
  }
  try {
    std::unique_ptr<PrivateServer> server;
    if (!std::getenv("DISPLAY")) {
      server = std::make_unique<PrivateServer>();
      setenv("DISPLAY", server->display().c_str(), 1);
    }
    return Run(runs);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "x11_draw_bench: %s\n", error.what());
    return EXIT_FAILURE;
  }
}
