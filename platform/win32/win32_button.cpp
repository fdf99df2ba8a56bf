/*
 * Wraps a BUTTON child window and puts a window procedure in front of the class's own. The
 * object's address in GWLP_USERDATA links the two: WindowProc uses it to report focus, and the
 * form uses it to pass clicks on. Set-up and teardown therefore follow a strict order around that
 * slot.
 */
#include "win32_button.h"

#include "platform/exception.h"
#include "win32_text.h"

namespace platform::win32 {

Win32Button::Win32Button(HWND form, PendingException& pending,
                         ButtonEvents& events)
    : pending_(pending),
      events_(events),
      window_(CreateWindowExW(
          0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
          0, 0, 0, 0, form, nullptr, GetModuleHandleW(nullptr), nullptr)) {
  if (!window_) throw Exception("cannot create a button");
  // Must come before WindowProc is installed, which uses this pointer without a null check.
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  class_procedure_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
      window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WindowProc)));
  // The desktop's message font, not the old bold system font.
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics,
                            0)) {
    font_ = CreateFontIndirectW(&metrics.lfMessageFont);
  }
  // WM_SETFONT leaves the font ours to delete. The stock fallback is never stored in font_, so the
  // destructor does not delete it.
  SendMessageW(window_, WM_SETFONT,
               reinterpret_cast<WPARAM>(
                   font_ ? font_ : GetStockObject(DEFAULT_GUI_FONT)),
               FALSE);
}

Win32Button::~Win32Button() {
  // The class's procedure alone, to the end of the window's life.
  SetWindowLongPtrW(window_, GWLP_WNDPROC,
                    reinterpret_cast<LONG_PTR>(class_procedure_));
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
  // Only now, since the window used the font until it was destroyed.
  if (font_) DeleteObject(font_);
}

void Win32Button::SetBounds(const Bounds& b) {
  MoveWindow(window_, b.left, b.top, b.width, b.height, TRUE);
}

void Win32Button::SetCaption(std::string_view caption) {
  SetWindowTextW(window_, Widen(caption).c_str());
}

void Win32Button::SetFocus() { ::SetFocus(window_); }

LRESULT CALLBACK Win32Button::WindowProc(HWND window, UINT message,
                                         WPARAM wparam, LPARAM lparam) {
  auto* button =
      reinterpret_cast<Win32Button*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // The class handles the message first, so GotFocus runs once the button has processed its focus,
  // and the class's result is returned even if the handler throws.
  const LRESULT result = CallWindowProcW(button->class_procedure_, window,
                                         message, wparam, lparam);
  if (message == WM_SETFOCUS) {
    try {
      button->events_.GotFocus();
    } catch (...) {
      button->pending_.Keep();
    }
  }
  return result;
}

}  // namespace platform::win32
