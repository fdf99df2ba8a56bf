#pragma once

#include <windows.h>

#include "pending_exception.h"
#include "platform/widget_set.h"

namespace platform::win32 {

// A real BUTTON control, themed through the manifest. Its form passes the
// BN_CLICKED it gets on to Clicked(); the button's own window procedure,
// ours in front of the class's, reports the focus it takes.
class Win32Button final : public NativeButton {
 public:
  // `pending` keeps what the handlers of the focus throw.
  Win32Button(HWND form, PendingException& pending, ButtonEvents& events);
  ~Win32Button() override;

  void SetBounds(const Bounds& bounds) override;
  void SetCaption(std::string_view caption) override;
  void SetFocus() override;

  void Clicked() { events_.Clicked(); }

 private:
  static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);

  PendingException& pending_;
  ButtonEvents& events_;
  HFONT font_ = nullptr;
  HWND window_;
  WNDPROC class_procedure_;
};

}  // namespace platform::win32
