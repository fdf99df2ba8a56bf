#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>

#include "platform/widget_set.h"
#include "platform/x11/context.h"
#include "platform/x11/dispatcher.h"
#include "platform/x11/key_focus.h"

namespace platform::x11 {

// A form's top-level window. Its client area is the form's; it keeps no
// copy of what is drawn on it.
class FormWindow final : public NativeForm, private EventTarget {
 public:
  FormWindow(Context& context, FormEvents& events);
  ~FormWindow() override;

  void SetBounds(const Bounds& bounds) override;
  void SetCaption(std::string_view caption) override;
  void Show() override;
  // One XDrawPoint with the colour's own GC: Xlib queues it, and points of
  // one colour in a row share a request.
  void SetPixel(int x, int y, TColor colour) override {
    XDrawPoint(display_, XWindow(), context_.pens.For(colour), x, y);
  }
  std::unique_ptr<NativeButton> CreateButton(ButtonEvents& events) override;

  // The X window, made on first need: normally by the first SetBounds, so
  // that it is created where and as large as the form says.
  Window XWindow() {
    if (window_ == None) Create();
    return window_;
  }

 private:
  void Create();
  void Handle(const XEvent& event) override;

  Context& context_;
  FormEvents& events_;
  Display* display_;
  Window window_ = None;
  Bounds bounds_{0, 0, 1, 1};
  std::string caption_;
  KeyFocus focus_;
};

}  // namespace platform::x11
