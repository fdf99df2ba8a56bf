#include "win32_widget_set.h"

#include <commctrl.h>

#include <string>

#include "platform/exception.h"
#include "win32_form.h"
#include "win32_text.h"
#include "window_owner.h"

namespace platform {

std::unique_ptr<WidgetSet> CreateWidgetSet() {
  return std::make_unique<win32::Win32WidgetSet>();
}

}  // namespace platform

namespace platform::win32 {
namespace {

constexpr const wchar_t* kApplicationClass = L"SphereApplication";
// Posted to the application window: hand the activation to the main form.
constexpr UINT kActivateMainForm = WM_APP + 1;

// Says, to the installer and uninstaller of the program's own width, that
// it runs and its files are in use: the mutex lives from here to the end
// of the process, when Windows closes it (so its handle is never closed
// here). cmake/install_windows.cmake gives them the same name.
void AnnounceRunning() {
#ifdef _WIN64
  CreateMutexW(nullptr, FALSE, L"Global\\SphereRunning-x64");
#else
  CreateMutexW(nullptr, FALSE, L"Global\\SphereRunning-x86");
#endif
}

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
  AnnounceRunning();
  // Version 6 of the common controls, which the manifest asks for, themes
  // the button.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = ApplicationWindowProc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = kApplicationClass;
  if (!RegisterClassExW(&window_class)) {
    throw Exception("cannot register the application window class");
  }
  Win32Form::Register();
  // Of no size: once shown (with the first form), the taskbar lists it and
  // the desktop shows nothing.
  application_window_ = CreateWindowExW(
      0, kApplicationClass, ExecutableTitle().c_str(),
      WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
      GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0,
      0, nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (!application_window_) {
    throw Exception("cannot create the application window");
  }
}

Win32WidgetSet::~Win32WidgetSet() {
  // Ours to end: no quit message for a loop that has already ended.
  SetWindowLongPtrW(application_window_, GWLP_USERDATA, 0);
  DestroyWindow(application_window_);
}

LRESULT CALLBACK Win32WidgetSet::ApplicationWindowProc(HWND window,
                                                       UINT message,
                                                       WPARAM wparam,
                                                       LPARAM lparam) {
  // Null before WM_NCCREATE, and once the widget set is going.
  auto* widgets = OwnerOf(window, message, lparam,
                          &Win32WidgetSet::application_window_);
  if (!widgets) return DefWindowProcW(window, message, wparam, lparam);
  return widgets->OnApplicationMessage(message, wparam, lparam);
}

LRESULT Win32WidgetSet::OnApplicationMessage(UINT message, WPARAM wparam,
                                             LPARAM lparam) {
  const HWND window = application_window_;
  const HWND form = main_form_ ? main_form_->Handle() : nullptr;
  switch (message) {
    case WM_CLOSE:
      // The taskbar's "Close window": the main form closes as if its own
      // close box were used, which ends the program.
      if (form) {
        SendMessageW(form, WM_CLOSE, 0, 0);
        return 0;
      }
      break;
    case WM_DESTROY:
      // Not by us: the session is ending the program's.
      PostQuitMessage(0);
      break;
    case WM_SYSCOMMAND:
      // Restored through the taskbar: the main form, minimised with it,
      // comes back too.
      if ((wparam & 0xFFF0) == SC_RESTORE) {
        const LRESULT result = DefWindowProcW(window, message, wparam, lparam);
        if (form && IsIconic(form)) ShowWindow(form, SW_RESTORE);
        return result;
      }
      break;
    case WM_ACTIVATE:
      // Activated through the taskbar: the main form is what the user
      // wants, with its keyboard focus. Posted, so that this activation
      // has ended first.
      if (LOWORD(wparam) != WA_INACTIVE && HIWORD(wparam) == 0 && form) {
        PostMessageW(window, kActivateMainForm, 0, 0);
      }
      break;
    case kActivateMainForm:
      if (form && IsWindowVisible(form) && !IsIconic(window)) {
        SetActiveWindow(form);
      }
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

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

std::unique_ptr<NativeForm> Win32WidgetSet::CreateForm(FormEvents& events) {
  return std::make_unique<Win32Form>(application_window_, big_icon_,
                                     small_icon_, pending_, events);
}

void Win32WidgetSet::SetMainForm(NativeForm* form) {
  main_form_ = static_cast<Win32Form*>(form);
}

std::string Win32WidgetSet::ApplicationTitle() {
  const std::wstring title = ExecutableTitle();
  return Narrow(title);
}

bool Win32WidgetSet::HandleMessage() {
  MSG message;
  const BOOL got = GetMessageW(&message, nullptr, 0, 0);
  if (got == -1) {
    throw Exception(ApplicationTitle() +
                    ": cannot read the message queue (GetMessage failed, "
                    "error " +
                    std::to_string(GetLastError()) + ")");
  }
  if (got == 0) return false;  // WM_QUIT: the session is over
  // Return on a focused button clicks it, as Space does; once a press:
  // bit 30 marks the key's auto-repeats.
  wchar_t class_name[16];
  if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN &&
      GetClassNameW(message.hwnd, class_name, 16) &&
      lstrcmpiW(class_name, L"Button") == 0) {
    const bool repeat = (message.lParam & (LPARAM{1} << 30)) != 0;
    if (!repeat) SendMessageW(message.hwnd, BM_CLICK, 0, 0);
  } else {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  pending_.Rethrow();
  return true;
}

void Win32WidgetSet::ShowError(std::string_view title, std::string_view text) {
  MessageBoxW(application_window_, Widen(text).c_str(), Widen(title).c_str(),
              MB_OK | MB_ICONERROR);
}

}  // namespace platform::win32
