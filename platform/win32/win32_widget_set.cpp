#include "win32_widget_set.h"

#include <commctrl.h>

#include <string>

#include "platform/exception.h"
#include "win32_form.h"
#include "win32_text.h"

namespace platform {

std::unique_ptr<WidgetSet> CreateWidgetSet() {
  return std::make_unique<win32::Win32WidgetSet>();
}

}  // namespace platform

namespace platform::win32 {
namespace {

constexpr const wchar_t* kApplicationClass = L"SphereApplication";

// The executable's file name without its folder and extension: the
// application's title, as the program sets none.
std::wstring ExecutableTitle() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring name(path, length);
  name.erase(0, name.find_last_of(L"\\/") + 1);
  const auto dot = name.find_last_of(L'.');
  if (dot != std::wstring::npos && dot > 0) name.erase(dot);
  return name;
}

HICON LoadIconOfSize(std::string_view name, int metric_x, int metric_y) {
  return static_cast<HICON>(LoadImageW(
      GetModuleHandleW(nullptr), Widen(name).c_str(), IMAGE_ICON,
      GetSystemMetrics(metric_x), GetSystemMetrics(metric_y), LR_SHARED));
}

}  // namespace

Win32WidgetSet::Win32WidgetSet() {
  // Version 6 of the common controls, which the manifest asks for, themes
  // the button.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = DefWindowProcW;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = kApplicationClass;
  if (!RegisterClassExW(&window_class)) {
    throw Exception("cannot register the application window class");
  }
  Win32Form::Register();
  // Visible but of no size: the taskbar lists it, the desktop shows nothing.
  application_window_ = CreateWindowExW(
      0, kApplicationClass, ExecutableTitle().c_str(),
      WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX |
          WS_VISIBLE,
      GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0,
      0, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!application_window_) {
    throw Exception("cannot create the application window");
  }
}

Win32WidgetSet::~Win32WidgetSet() { DestroyWindow(application_window_); }

std::optional<std::span<const std::uint8_t>> Win32WidgetSet::ResourceData(
    std::string_view name) {
  const HMODULE module = GetModuleHandleW(nullptr);
  const HRSRC found =
      FindResourceW(module, Widen(name).c_str(), MAKEINTRESOURCEW(10));
  if (!found) return std::nullopt;
  const HGLOBAL loaded = LoadResource(module, found);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data) return std::nullopt;
  return std::span(static_cast<const std::uint8_t*>(data),
                   SizeofResource(module, found));
}

bool Win32WidgetSet::LoadApplicationIcon(std::string_view name) {
  big_icon_ = LoadIconOfSize(name, SM_CXICON, SM_CYICON);
  small_icon_ = LoadIconOfSize(name, SM_CXSMICON, SM_CYSMICON);
  if (!big_icon_) return false;
  SendMessageW(application_window_, WM_SETICON, ICON_BIG,
               reinterpret_cast<LPARAM>(big_icon_));
  SendMessageW(application_window_, WM_SETICON, ICON_SMALL,
               reinterpret_cast<LPARAM>(small_icon_));
  return true;
}

std::unique_ptr<NativeForm> Win32WidgetSet::CreateForm(
    FormEvents& events, const Bounds& bounds, std::string_view caption) {
  return std::make_unique<Win32Form>(application_window_, big_icon_,
                                     small_icon_, events, bounds, caption);
}

void Win32WidgetSet::HandleMessage() {
  MSG message;
  if (GetMessageW(&message, nullptr, 0, 0) <= 0) return;
  // Return on a focused button clicks it, as Space does.
  if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN) {
    wchar_t class_name[16];
    if (GetClassNameW(message.hwnd, class_name, 16) &&
        lstrcmpiW(class_name, L"Button") == 0) {
      SendMessageW(message.hwnd, BM_CLICK, 0, 0);
      return;
    }
  }
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

void Win32WidgetSet::ShowError(std::string_view title, std::string_view text) {
  MessageBoxW(application_window_, Widen(text).c_str(), Widen(title).c_str(),
              MB_OK | MB_ICONERROR);
}

}  // namespace platform::win32
