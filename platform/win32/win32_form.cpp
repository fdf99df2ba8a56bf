#include "win32_form.h"

#include "platform/exception.h"
#include "win32_button.h"
#include "win32_text.h"
#include "window_owner.h"

namespace platform::win32 {
namespace {

constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = 0;

class DcPixels final : public NativePixels {
 public:
  DcPixels(HDC dc, const Bounds& area)
      : dc_(dc), left_(area.left), top_(area.top) {}

  void SetPixel(int x, int y, TColor colour) override {
    // TColor is laid out as a COLORREF.
    ::SetPixel(dc_, left_ + x, top_ + y, colour);
  }

 private:
  const HDC dc_;
  const int left_, top_;
};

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
                     PendingException& pending, FormEvents& events)
    : pending_(pending), events_(events), owner_(owner) {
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
}

Win32Form::~Win32Form() {
  if (destroyed_) return;
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  ShowWhatWasDrawn();
  ReleaseDC(window_, dc_);
  DestroyWindow(window_);
}

void Win32Form::ShowWhatWasDrawn() {
  // Under Wine a window's pixels are drawn in memory and sent to the X
  // server on a connection of their own when the thread next waits for
  // messages, while the window is destroyed through another: a program
  // that ends right after a Draw could have its last pixels arrive after
  // the window has gone. A wait of no time sends them, and reading one
  // pixel back from the screen returns only once they are there.
  MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT);
  if (const HDC screen = GetDC(nullptr)) {
    POINT origin{0, 0};
    ClientToScreen(window_, &origin);
    GetPixel(screen, origin.x, origin.y);
    ReleaseDC(nullptr, screen);
  }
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
  // The taskbar entry appears with the first window the user can see.
  if (!IsWindowVisible(owner_)) ShowWindow(owner_, SW_SHOWNOACTIVATE);
  ShowWindow(window_, SW_SHOWNORMAL);
  UpdateWindow(window_);
}

std::unique_ptr<NativePixels> Win32Form::PixelsOf(const Bounds& area) {
  return std::make_unique<DcPixels>(dc_, area);
}

std::unique_ptr<NativeButton> Win32Form::CreateButton(ButtonEvents& events) {
  return std::make_unique<Win32Button>(window_, pending_, events);
}

LRESULT CALLBACK Win32Form::WindowProc(HWND window, UINT message, WPARAM wparam,
                                       LPARAM lparam) {
  auto* form = OwnerOf(window, message, lparam, &Win32Form::window_);
  if (!form) return DefWindowProcW(window, message, wparam, lparam);
  try {
    return form->OnMessage(message, wparam, lparam);
  } catch (...) {
    form->pending_.Keep();
    return 0;
  }
}

LRESULT Win32Form::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CLOSE:
      // The application decides; the window goes when its form is freed.
      events_.CloseRequested();
      return 0;
    case WM_DESTROY:
      // Gone with its owner, or by another hand: the form is closed.
      SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
      destroyed_ = true;
      events_.CloseRequested();
      break;
    case WM_COMMAND:
      if (HIWORD(wparam) == BN_CLICKED && lparam) {
        auto* button = reinterpret_cast<Win32Button*>(
            GetWindowLongPtrW(reinterpret_cast<HWND>(lparam), GWLP_USERDATA));
        if (button) button->Clicked();
        return 0;
      }
      break;
    case WM_SHOWWINDOW:
      // The application window minimises: this one goes with it, minimised
      // rather than hidden (Windows keeps minimised windows out of sight).
      // A window manager then keeps it iconified, not withdrawn, so that
      // restoring it by any route comes back here as a restore: hidden, a
      // window mapped again from outside would show black and take nothing.
      if (lparam == SW_PARENTCLOSING) {
        ShowWindow(window_, SW_SHOWMINNOACTIVE);
        return 0;
      }
      break;
    case WM_SYSCOMMAND:
      switch (wparam & 0xFFF0) {
        case SC_MINIMIZE:
          // The taskbar entry is the application window's: that is what
          // minimises, this window with it.
          ShowWindow(owner_, SW_MINIMIZE);
          return 0;
        case SC_RESTORE:
          // Restored on its own: the application comes back with it.
          if (IsIconic(owner_)) ShowWindow(owner_, SW_RESTORE);
          break;
      }
      break;
    case WM_ACTIVATE: {
      // The default sets the focus to the window itself; the control that
      // had it, or the first one, takes it back. A minimised window takes
      // no focus.
      if (LOWORD(wparam) == WA_INACTIVE) {
        focused_ = GetFocus();
        break;
      }
      const LRESULT result = DefWindowProcW(window_, message, wparam, lparam);
      if (HIWORD(wparam) == 0) {
        if (!focused_ || !IsChild(window_, focused_)) {
          focused_ = GetNextDlgTabItem(window_, nullptr, FALSE);
        }
        if (focused_) ::SetFocus(focused_);
      }
      return result;
    }
    default:
      break;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

}  // namespace platform::win32
