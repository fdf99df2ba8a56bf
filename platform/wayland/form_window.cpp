/*
 * Joins a form to its top-level window: size, caption and showing go to top_, while pixel writers
 * and buttons are made to draw straight on its canvas. Both keep references into the window, so
 * the form must outlive what PixelsOf and CreateButton hand out.
 */
#include "form_window.h"

#include "canvas.h"
#include "push_button.h"

namespace platform::wayland {
namespace {

// Writes single pixels, given in the area's coordinates, into the window's canvas; those outside
// the area or the canvas are dropped and not counted.
class WindowPixels final : public NativePixels {
 public:
  WindowPixels(Connection& connection, Canvas& canvas, const Bounds& area)
      : connection_(connection), canvas_(canvas), area_(area) {}

  void SetPixel(int x, int y, TColor colour) override {
    const int at_x = area_.left + x, at_y = area_.top + y;
    if (x < 0 || y < 0 || x >= area_.width || y >= area_.height || at_x < 0 ||
        at_y < 0 || at_x >= canvas_.width() || at_y >= canvas_.height()) {
      return;
    }
    canvas_.Set(at_x, at_y, ShmPixel(colour));
    // Now and then the compositor's events are read, and a frame shown if
    // it is ready for one: the picture appears while it is drawn.
    if (++written_ % kReadEvery == 0) [[unlikely]] {
      // Only events that drawing needs are handled here, so no input handler runs in the middle of
      // a picture. A picture of 100 by 100 pixels gets here twice, after 4096 and 8192 writes.
      connection_.ReadWithoutWaiting();
    }
  }

 private:
  static constexpr unsigned kReadEvery = 4096;

  Connection& connection_;
  Canvas& canvas_;
  const Bounds area_;
  unsigned written_ = 0;
};

}  // namespace

FormWindow::FormWindow(Connection& connection, const Font& font,
                       atspi::Bridge& accessibility, FormEvents& events)
    : connection_(connection),
      font_(font),
      events_(events),
      top_(connection, *this, false),
      accessible_(accessibility, top_, events) {}

void FormWindow::SetBounds(const Bounds& bounds) {
  // bounds.left and bounds.top are dropped.
  top_.SetSize(bounds.width, bounds.height);
}

void FormWindow::SetCaption(std::string_view caption) {
  top_.SetTitle(caption);
  // Screen readers take the name from accessible_, so it has to follow the title.
  accessible_.SetName(caption);
}

void FormWindow::Show() {
  top_.Show();
  accessible_.Show();
}

std::unique_ptr<NativePixels> FormWindow::PixelsOf(const Bounds& area) {
  return std::make_unique<WindowPixels>(connection_, top_.canvas(), area);
}

std::unique_ptr<NativeButton> FormWindow::CreateButton(ButtonEvents& events) {
  return std::make_unique<PushButton>(connection_, top_, font_, events);
}

}  // namespace platform::wayland
