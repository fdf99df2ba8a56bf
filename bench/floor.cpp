/*
 * Turns the renderer's sphere into points on an X11 window in two ways. ClippedArea sits between
 * render::PlotPoint and a callback, dropping pixels outside the drawing area and shifting the rest
 * to window coordinates. DrawWrites collects them in a list that DrawFloor later replays, while
 * DrawBare renders and draws in one pass. Neither drawing function waits for the server, so a
 * caller that times them has to call Sync afterwards.
 */
#include "floor.h"

#include <stdexcept>

#include "e2e/harness/picture.h"
#include "render/drawing_area.h"
#include "render/sphere.h"

namespace bench {
namespace {

// The drawing area as the renderer sees it, clipped like the paint box:
// each pixel that lands in it goes to `put`, in window coordinates.
template <typename Put>
class ClippedArea final : public render::DrawingArea {
 public:
  explicit ClippedArea(Put put) : put_(put) {}
  int Width() const override { return e2e::kDrawingArea.width; }
  int Height() const override { return e2e::kDrawingArea.height; }
  void SetPixel(int x, int y, platform::TColor colour) override {
    // The upper bounds are exclusive: x equal to Width() is dropped, x equal to Width() - 1 is
    // kept.
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return;
    put_(e2e::kDrawingArea.x + x, e2e::kDrawingArea.y + y, colour);
  }

 private:
  Put put_;
};

// The Draw's sphere, its pixels to `put`.
template <typename Put>
void DrawOnto(Put put) {
  ClippedArea<Put> area(put);
  render::DrawSphere(
      [&](double x, double y, double z) { render::PlotPoint(area, x, y, z); });
}

}  // namespace

std::vector<Write> DrawWrites() {
  std::vector<Write> writes;
  DrawOnto([&](int x, int y, platform::TColor colour) {
    writes.push_back({x, y, colour});
  });
  return writes;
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
  // The index is the pixel value itself: a colour with blue 200 is drawn by pens_[200], whose
  // foreground is 0x0000C8. Red and green play no part.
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
  // Returns only once the server has handled the map or unmap, since points drawn to a window that
  // is not yet mapped would be lost.
  XSync(display_, False);
}

[[gnu::noinline]] void DrawFloor(BenchWindow& window,
                                 const std::vector<Write>& writes) {
  for (const Write& w : writes) window.DrawWithPen(w.x, w.y, w.colour);
}

void DrawBare(BenchWindow& window) {
  DrawOnto([&](int x, int y, platform::TColor colour) {
    window.SetForegroundAndDraw(x, y, colour);
  });
}

}  // namespace bench
