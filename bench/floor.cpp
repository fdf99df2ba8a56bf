/*
 * Works out one Draw's pixels ahead of time, then replays them as bare Xlib points. DrawWrites
 * runs the renderer into a recording area and returns the list; DrawFloor sends that list to a
 * BenchWindow, which holds a ready-made GC for each shade of blue. Points may still wait in Xlib's
 * buffer when DrawFloor returns, so a caller that times it must end with Sync.
 */
#include "floor.h"

#include <stdexcept>

#include "driver/picture.h"
#include "render/drawing_area.h"
#include "render/sphere.h"

namespace bench {
namespace {

// The drawing area as the renderer sees it, clipped like the paint box.
class Recording final : public render::DrawingArea {
 public:
  int Width() const override { return e2e::kDrawingArea.width; }
  int Height() const override { return e2e::kDrawingArea.height; }
  void SetPixel(int x, int y, platform::TColor colour) override {
    // Tested in the area's own coordinates, before the shift into window ones: x equal to Width()
    // is already outside.
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return;
    writes.push_back(
        {e2e::kDrawingArea.x + x, e2e::kDrawingArea.y + y, colour});
  }
  std::vector<Write> writes;
};

}  // namespace

std::vector<Write> DrawWrites() {
  Recording recording;
  render::DrawSphere([&](double x, double y, double z) {
    render::PlotPoint(recording, x, y, z);
  });
  return std::move(recording.writes);
}

BenchWindow::BenchWindow(const std::string& display_name,
                         const e2e::Rect& client)
    : display_(XOpenDisplay(display_name.c_str())) {
  if (!display_) {
    throw std::runtime_error("cannot open the display " + display_name);
  }
  XSetWindowAttributes attributes{};
  attributes.background_pixel = 0xF0F0F0;
  attributes.override_redirect = True;
  window_ = XCreateWindow(display_, DefaultRootWindow(display_), client.x,
                          client.y, static_cast<unsigned>(client.width),
                          static_cast<unsigned>(client.height), 0,
                          CopyFromParent, InputOutput, CopyFromParent,
                          CWBackPixel | CWOverrideRedirect, &attributes);
  gc_ = XCreateGC(display_, window_, 0, nullptr);
  // Pen i draws pixel value i, pure blue where blue is the low byte, so DrawWithPen can index by
  // the blue part, 0 to 255, and change no GC.
  for (unsigned blue = 0; blue < pens_.size(); ++blue) {
    XGCValues values{};
    values.foreground = blue;
    pens_[blue] = XCreateGC(display_, window_, GCForeground, &values);
  }
}

BenchWindow::~BenchWindow() {
  for (GC pen : pens_) XFreeGC(display_, pen);
  XFreeGC(display_, gc_);
  XDestroyWindow(display_, window_);
  XCloseDisplay(display_);
}

void BenchWindow::Show(bool shown) {
  if (shown) {
    XMapRaised(display_, window_);
  } else {
    XUnmapWindow(display_, window_);
  }
  // Waits until the server has handled the map or unmap, so that this work does not fall into what
  // the caller times next.
  XSync(display_, False);
}

[[gnu::noinline]] void DrawFloor(BenchWindow& window,
                                 const std::vector<Write>& writes) {
  for (const Write& w : writes) window.DrawWithPen(w.x, w.y, w.colour);
}

}  // namespace bench
