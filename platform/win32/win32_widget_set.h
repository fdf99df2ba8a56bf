#pragma once

#include <windows.h>

#include <string>

#include "platform/widget_set.h"
#include "win32_form.h"

namespace platform::win32 {

// Windows' own windows, controls and resources. Every form is owned by the
// application window, which holds the taskbar entry: it shows no more than
// that, and only once a form shows.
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
