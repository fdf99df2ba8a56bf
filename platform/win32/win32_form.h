#pragma once

#include <windows.h>

#include <memory>
#include <string_view>

#include "pending_exception.h"
#include "platform/widget_set.h"

namespace platform::win32 {

// A top-level window with a sizeable frame, owned by the application
// window, which holds the taskbar entry. Its paint box is a region of its
// client area, drawn on through the window's own device context.
class Win32Form final : public NativeForm {
 public:
  static constexpr const wchar_t* kClassName = L"SphereForm";
  static void Register();

  // `pending` keeps what the form's handlers throw.
  Win32Form(HWND owner, HICON big_icon, HICON small_icon,
            PendingException& pending, FormEvents& events);
  ~Win32Form() override;

  void SetBounds(const Bounds& bounds) override;
  void SetCaption(std::string_view caption) override;
  void Show() override;
  // Windows' own controls tell screen readers where the focus is.
  void FocusMoved() override {}
  // A pixel is one SetPixel on the window's own device context; the
  // caller has clipped it to the area already.
  std::unique_ptr<NativePixels> PixelsOf(const Bounds& area) override;
  std::unique_ptr<NativeButton> CreateButton(ButtonEvents& events) override;

  HWND Handle() const { return window_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam);
  // Before the window goes: what was drawn on it reaches the screen.
  void ShowWhatWasDrawn();

  PendingException& pending_;
  FormEvents& events_;
  HWND owner_;
  HWND window_ = nullptr;
  HDC dc_ = nullptr;
  HWND focused_ = nullptr;
  // By another hand, or with its owner: Windows freed it and its DC.
  bool destroyed_ = false;
};

}  // namespace platform::win32
