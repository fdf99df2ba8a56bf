#include "win32_form.h"

#include "platform/exception.h"
#include "win32_button.h"
#include "win32_text.h"

namespace platform::win32 {
namespace {

constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = 0;

}  // namespace

void Win32Form::Register() {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  // CS_OWNDC: one device context for the window's life, so a pixel write
  // is a single SetPixel.
  window_class.style = CS_OWNDC | CS_DBLCLKS;
  window_class.lpfnWndProc = WindowProc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = kClassName;
  if (!RegisterClassExW(&window_class)) {
    throw Exception("cannot register the form window class");
  }
}

Win32Form::Win32Form(HWND owner, HICON big_icon, HICON small_icon,
                     FormEvents& events, const Bounds& bounds,
                     std::string_view caption)
    : events_(events) {
  window_ = CreateWindowExW(kExStyle, kClassName, L"", kStyle, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner,
                            nullptr, GetModuleHandleW(nullptr), this);
  if (!window_) throw Exception("cannot create a window");
  dc_ = GetDC(window_);
  if (big_icon) {
    SendMessageW(window_, WM_SETICON, ICON_BIG,
                 reinterpret_cast<LPARAM>(big_icon));
  }
  if (small_icon) {
    SendMessageW(window_, WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(small_icon));
  }
  SetBounds(bounds);
  SetCaption(caption);
}

Win32Form::~Win32Form() {
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  ReleaseDC(window_, dc_);
  DestroyWindow(window_);
}

void Win32Form::SetBounds(const Bounds& b) {
  // The bounds are the client area's; the frame lies around them.
  RECT frame{b.left, b.top, b.left + b.width, b.top + b.height};
  AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle);
  SetWindowPos(window_, nullptr, frame.left, frame.top,
               frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Form::SetCaption(std::string_view caption) {
  SetWindowTextW(window_, Widen(caption).c_str());
}

void Win32Form::Show() {
  ShowWindow(window_, SW_SHOWNORMAL);
  UpdateWindow(window_);
}

std::unique_ptr<NativeButton> Win32Form::CreateButton(ButtonEvents& events) {
  return std::make_unique<Win32Button>(window_, events);
}

LRESULT CALLBACK Win32Form::WindowProc(HWND window, UINT message, WPARAM wparam,
                                       LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    auto* created = static_cast<Win32Form*>(create->lpCreateParams);
    created->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(created));
  }
  auto* form =
      reinterpret_cast<Win32Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!form) return DefWindowProcW(window, message, wparam, lparam);
  return form->OnMessage(message, wparam, lparam);
}

LRESULT Win32Form::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CLOSE:
      // The application decides; the window goes when its form is freed.
      events_.CloseRequested();
      return 0;
    case WM_COMMAND:
      if (HIWORD(wparam) == BN_CLICKED && lparam) {
        auto* button = reinterpret_cast<Win32Button*>(
            GetWindowLongPtrW(reinterpret_cast<HWND>(lparam), GWLP_USERDATA));
        if (button) button->Clicked();
        return 0;
      }
      break;
    case WM_ACTIVATE:
      // Give the focus back to the control that had it.
      if (LOWORD(wparam) == WA_INACTIVE) {
        focused_ = GetFocus();
      } else if (focused_ && IsChild(window_, focused_)) {
        ::SetFocus(focused_);
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

}  // namespace platform::win32
