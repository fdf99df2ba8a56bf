#pragma once

#include <windows.h>

#include <string>

#include "platform/widget_set.h"
#include "win32_form.h"

namespace platform::win32 {

// The widget set on Windows' own windows, controls and resources (user32,
// comctl32 6 through the manifest, gdi32). CreateWidgetSet makes one.
//
// What it implements:
// - forms: top-level windows owned by a hidden application window, which
//   holds the taskbar entry, shows no more than that, and only once a form
//   shows; SetMainForm names the form that the taskbar's Close, restore and
//   activation go to;
// - buttons: real BUTTON controls, themed, Return clicking as Space does;
// - pixels: SetPixel on the form's own device context;
// - resources and the icon from the executable's resources, the error box
//   a MessageBox;
// - HandleMessage returns false on WM_QUIT: the session has ended ours.
// What it leaves out: FocusMoved does nothing, since Windows' own controls
// tell screen readers (MSAA, UI Automation) where the focus is; a failure
// of the desktop under it never comes, so EndOnDesktopFailure is not
// called.
class Win32WidgetSet final : public WidgetSet {
 public:
  Win32WidgetSet();
  ~Win32WidgetSet() override;

  std::optional<std::span<const std::uint8_t>> ResourceData(
      std::string_view name) override;
  bool LoadApplicationIcon(std::string_view name) override;
  std::unique_ptr<NativeForm> CreateForm(FormEvents& events) override;
  std::string ApplicationTitle() override;
  bool HandleMessage() override;
  void ShowError(std::string_view title, std::string_view text) override;
  void SetMainForm(NativeForm* form) override;

 private:
  static LRESULT CALLBACK ApplicationWindowProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT OnApplicationMessage(UINT message, WPARAM wparam, LPARAM lparam);

  HWND application_window_ = nullptr;
  HICON big_icon_ = nullptr;
  HICON small_icon_ = nullptr;
  // The application's main form, as it says; null before and after.
  Win32Form* main_form_ = nullptr;
  PendingException pending_;
};

}  // namespace platform::win32
