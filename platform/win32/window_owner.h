#pragma once

#include <windows.h>

namespace platform::win32 {

// For a window procedure: the object that made `window`, passing itself as
// CreateWindowExW's last argument, which the window's user data holds from
// WM_NCCREATE on, when the object's `handle` is set to the window too; null
// before, and once the object has cleared the user data.
template <typename Owner>
Owner* OwnerOf(HWND window, UINT message, LPARAM lparam, HWND Owner::*handle) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    auto* created = static_cast<Owner*>(create->lpCreateParams);
    created->*handle = window;
    SetWindowLongPtrW(window, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(created));
  }
  return reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

}  // namespace platform::win32
