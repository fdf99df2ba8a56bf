#include "win32_button.h"

#include "platform/exception.h"
#include "win32_text.h"

namespace platform::win32 {

Win32Button::Win32Button(HWND form, ButtonEvents& events)
    : events_(events),
      window_(CreateWindowExW(
          0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
          0, 0, 0, 0, form, nullptr, GetModuleHandleW(nullptr), nullptr)) {
  if (!window_) throw Exception("cannot create a button");
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // The desktop's message font, not the old bold system font.
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics,
                            0)) {
    font_ = CreateFontIndirectW(&metrics.lfMessageFont);
  }
  SendMessageW(window_, WM_SETFONT,
               reinterpret_cast<WPARAM>(
                   font_ ? font_ : GetStockObject(DEFAULT_GUI_FONT)),
               FALSE);
}

Win32Button::~Win32Button() {
  DestroyWindow(window_);
  if (font_) DeleteObject(font_);
}

void Win32Button::SetBounds(const Bounds& b) {
  MoveWindow(window_, b.left, b.top, b.width, b.height, TRUE);
}

void Win32Button::SetCaption(std::string_view caption) {
  SetWindowTextW(window_, Widen(caption).c_str());
}

void Win32Button::SetFocus() { ::SetFocus(window_); }

}  // namespace platform::win32
