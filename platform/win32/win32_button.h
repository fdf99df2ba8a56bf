#pragma once

#include <windows.h>

#include "platform/widget_set.h"

namespace platform::win32 {

// A real BUTTON control, themed through the manifest. Its form passes the
// BN_CLICKED it gets on to Clicked().
class Win32Button final : public NativeButton {
 public:
  Win32Button(HWND form, ButtonEvents& events);
  ~Win32Button() override;

  void SetBounds(const Bounds& bounds) override;
  void SetCaption(std::string_view caption) override;
  void SetFocus() override;

  void Clicked() { events_.Clicked(); }

 private:
  ButtonEvents& events_;
  HFONT font_ = nullptr;
  HWND window_;
};

}  // namespace platform::win32
