// Prints what a screen reader on Windows hears of the buttons of the
// window titled "Form1" in another program: the MSAA name of each, one a
// line, as Windows gives it for a native BUTTON.
#include <oleacc.h>
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const wchar_t* text) {
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  return out;
}

BOOL CALLBACK PrintName(HWND child, LPARAM) {
  wchar_t type[32] = {};
  if (!GetClassNameW(child, type, 32) || lstrcmpiW(type, L"Button") != 0) {
    return TRUE;
  }
  IAccessible* accessible = nullptr;
  const HRESULT made =
      AccessibleObjectFromWindow(child, OBJID_CLIENT, IID_IAccessible,
                                 reinterpret_cast<void**>(&accessible));
  if (made != S_OK) {
    std::printf("(no accessible object: 0x%08lx)\n",
                static_cast<unsigned long>(made));
    return TRUE;
  }
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  if (accessible->get_accName(self, &name) == S_OK && name) {
    std::puts(Utf8(name).c_str());
    SysFreeString(name);
  } else {
    std::puts("(no name)");
  }
  accessible->Release();
  return TRUE;
}

}  // namespace

int main() {
  CoInitialize(nullptr);
  const HWND form = FindWindowW(nullptr, L"Form1");
  if (!form) {
    std::fputs("no window Form1\n", stderr);
    return 1;
  }
  EnumChildWindows(form, PrintName, 0);
  CoUninitialize();
  return 0;
}
