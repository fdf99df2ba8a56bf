#pragma once

#include <windows.h>

#include <memory>
#include <string_view>

#include "platform/widget_set.h"

namespace platform::win32 {

class Win32Button;

// A top-level window with a sizeable frame, owned by the application
// window, which holds the taskbar entry. Its paint box is a region of its
// client area, drawn on through the window's own device context.
class Win32Form final : public NativeForm {
 public:
  static constexpr const wchar_t* kClassName = L"SphereForm";
  static void Register();

  Win32Form(HWND owner, HICON big_icon, HICON small_icon, FormEvents& events,
            const Bounds& bounds, std::string_view caption);
  ~Win32Form() override;

  void SetBounds(const Bounds& bounds) override;
  void SetCaption(std::string_view caption) override;
  void Show() override;
  // A pixel is one SetPixel on the window's own device context; the
  // caller has clipped it to the area already.
  std::unique_ptr<NativePixels> PixelsOf(const Bounds& area) override;
  std::unique_ptr<NativeButton> CreateButton(ButtonEvents& events) override;

 private:
  static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam);

  FormEvents& events_;
  HWND owner_;
  HWND window_ = nullptr;
  HDC dc_ = nullptr;
  HWND focused_ = nullptr;
};

// The first form an application window owns: its main window, or null.
HWND MainFormOf(HWND application_window);

// An exception thrown by a handler while Windows dispatches a message
// cannot unwind through user32: the window procedure keeps it, and the
// message loop throws it again once the dispatch has returned.
void KeepPendingException();
void RethrowPendingException();

}  // namespace platform::win32
