#include "platform/win32/win32_button.h"

#include "platform/exception.h"
#include "platform/win32/win32_text.h"

namespace platform::win32 {

Win32Button::Win32Button(HWND form, ButtonEvents& events)
    : events_(events),
      handle_(CreateWindowExW(
          0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
          0, 0, 0, 0, form, nullptr, GetModuleHandleW(nullptr), nullptr)) {
  if (!handle_) throw Exception("cannot create a button");
  SetWindowLongPtrW(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // The desktop's message font, not the old bold system font.
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics,
                            0)) {
    font_ = CreateFontIndirectW(&metrics.lfMessageFont);
  }
  SendMessageW(handle_, WM_SETFONT,
               reinterpret_cast<WPARAM>(
                   font_ ? font_ : GetStockObject(DEFAULT_GUI_FONT)),
               FALSE);
}

Win32Button::~Win32Button() {
  DestroyWindow(handle_);
  if (font_) DeleteObject(font_);
}

void Win32Button::SetBounds(const Bounds& b) {
  MoveWindow(handle_, b.left, b.top, b.width, b.height, TRUE);
}

void Win32Button::SetCaption(std::string_view caption) {
  SetWindowTextW(handle_, Widen(caption).c_str());
}

void Win32Button::SetFocus() { ::SetFocus(handle_); }

}  // namespace platform::win32
