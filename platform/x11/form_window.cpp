/*
 * Backs a form with one top-level window and hands out what goes on it: pixel writers for an area,
 * and buttons that share the window's keyboard focus. Drawing only queues requests and nothing
 * here flushes them. The painter is held by reference throughout, so it must outlive the form and
 * its pixel writers.
 */
#include "form_window.h"

#include "window_properties.h"

namespace platform::x11 {
namespace {

// Each object has a clip id of its own, so its first point in a colour always takes the slow path.
// Two writers taking turns in one colour clip its pen again at every turn.
class WindowPixels final : public NativePixels {
 public:
  WindowPixels(Display* display, Window window, Painter& painter,
               const Bounds& area)
      : display_(display),
        window_(window),
        painter_(painter),
        clip_(painter.NewClip(area)) {}

  // Both ways end in a tail call, so the usual one saves no registers.
  void SetPixel(int x, int y, TColor colour) override {
    // Null when the colour is new, when its pen was last clipped for another writer, or when it is
    // drawn with the shared GC.
    const GC* pen = painter_.ReadyPen(colour, clip_);
    if (!pen) [[unlikely]] {
      return DrawWithNewPen(x, y, colour);
    }
    XDrawPoint(display_, window_, *pen, clip_.area.left + x,
               clip_.area.top + y);
  }

 private:
  [[gnu::noinline]] void DrawWithNewPen(int x, int y, TColor colour) {
    XDrawPoint(display_, window_, painter_.Pen(colour, clip_),
               clip_.area.left + x, clip_.area.top + y);
  }

  Display* const display_;
  const Window window_;
  Painter& painter_;
  const PenClip clip_;
};

}  // namespace

// X allows no window smaller than 1 by 1, so that is the size until SetBounds gives the real one.
FormWindow::FormWindow(Connection& connection, Painter& painter,
                       WindowGroup& group, atspi::Bridge& accessibility,
                       FormEvents& events)
    : connection_(connection),
      painter_(painter),
      events_(events),
      display_(connection.display()),
      top_(connection, group, {0, 0, 1, 1}, painter.Pixel(kButtonFace), 0,
           *this),
      window_(top_.window()),
      accessible_(accessibility, top_, events) {}

void FormWindow::SetBounds(const Bounds& bounds) {
  // The window and its hints must get the same bounds; X rejects a zero size, and the casts would
  // make a negative one huge.
  const Bounds sane = SaneBounds(bounds);
  XMoveResizeWindow(display_, window_, sane.left, sane.top,
                    static_cast<unsigned>(sane.width),
                    static_cast<unsigned>(sane.height));
  SetPlacementHints(connection_, window_, sane, false);
}

void FormWindow::SetCaption(std::string_view caption) {
  SetTitle(connection_, window_, caption);
  accessible_.SetName(caption);
}

void FormWindow::Show() {
  XMapWindow(display_, window_);
  accessible_.Show();
}

std::unique_ptr<NativePixels> FormWindow::PixelsOf(const Bounds& area) {
  return std::make_unique<WindowPixels>(display_, window_, painter_, area);
}

std::unique_ptr<NativeButton> FormWindow::CreateButton(ButtonEvents& events) {
  return std::make_unique<PushButton>(connection_, painter_, window_,
                                      top_.focus(), events);
}

}  // namespace platform::x11
