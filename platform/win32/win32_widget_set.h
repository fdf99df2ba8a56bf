#pragma once

#include <windows.h>

#include "platform/widget_set.h"

namespace platform::win32 {

// Windows' own windows, controls and resources. Every form is owned by a
// hidden application window, which holds the taskbar entry.
class Win32WidgetSet final : public WidgetSet {
 public:
  Win32WidgetSet();
  ~Win32WidgetSet() override;

  std::optional<std::span<const std::uint8_t>> ResourceData(
      std::string_view name) override;
  bool LoadApplicationIcon(std::string_view name) override;
  std::unique_ptr<NativeForm> CreateForm(FormEvents& events,
                                         const Bounds& bounds,
                                         std::string_view caption) override;
  void HandleMessage() override;
  void ShowError(std::string_view title, std::string_view text) override;

 private:
  HWND application_window_ = nullptr;
  HICON big_icon_ = nullptr;
  HICON small_icon_ = nullptr;
};

}  // namespace platform::win32
