// windows_probe version FILE
//   Prints FILE's version information, one "Name=value" a line, as
//   Explorer's Properties > Details reads it.
// windows_probe show|press TITLE BUTTON
//   Waits for a window titled TITLE (spaces at its end aside) that shows
//   an enabled button BUTTON
//   (its text without the & of its access key), prints what the window
//   shows, one "Class: text" a line ("[x]" or "[ ]" after a check box),
//   and with press clicks the button as a user would.
// windows_probe type TITLE TEXT
//   Waits for a window titled TITLE with a text box, puts TEXT in it in
//   place of what it held, and prints what the window shows then.
// windows_probe command-line TITLE
//   Prints the command line of the program that shows a window titled
//   TITLE.
// windows_probe exec COMMAND_LINE
//   Runs the command line as it stands, as a deployment tool runs the
//   uninstall string of an Add or Remove Programs entry; prints its exit
//   code ("exit code N") and ends with it.
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <winternl.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// A bound against hangs: an installer's page may take long to come.
constexpr auto kWindowTimeout = std::chrono::minutes(2);

void Print(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(),
                                       static_cast<int>(text.size()), nullptr,
                                       0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                      bytes.data(), size, nullptr, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

int Fail(const std::wstring& message) {
  std::fflush(stdout);
  const std::wstring line = L"windows_probe: " + message + L"\n";
  DWORD written;
  const std::string bytes(line.begin(), line.end());
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), bytes.data(),
            static_cast<DWORD>(bytes.size()), &written, nullptr);
  return 1;
}

int PrintVersion(const wchar_t* file) {
  DWORD ignored;
  const DWORD size = GetFileVersionInfoSizeW(file, &ignored);
  std::vector<unsigned char> info(size);
  if (size == 0 || !GetFileVersionInfoW(file, 0, size, info.data())) {
    return Fail(std::wstring(L"no version information in ") + file);
  }
  void* value;
  UINT length;
  if (VerQueryValueW(info.data(), L"\\", &value, &length) &&
      length >= sizeof(VS_FIXEDFILEINFO)) {
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    Print(L"FILEVERSION=" + std::to_wstring(HIWORD(fixed->dwFileVersionMS)) +
          L"." + std::to_wstring(LOWORD(fixed->dwFileVersionMS)) + L"." +
          std::to_wstring(HIWORD(fixed->dwFileVersionLS)) + L"." +
          std::to_wstring(LOWORD(fixed->dwFileVersionLS)) + L"\n");
  }
  if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &value,
                      &length) ||
      length < 4) {
    return Fail(std::wstring(L"no translation in ") + file);
  }
  const auto* translation = static_cast<const WORD*>(value);
  wchar_t block[64];
  wsprintfW(block, L"\\StringFileInfo\\%04x%04x\\", translation[0],
            translation[1]);
  for (const wchar_t* name :
       {L"CompanyName", L"FileDescription", L"FileVersion", L"InternalName",
        L"LegalCopyright", L"OriginalFilename", L"ProductName",
        L"ProductVersion"}) {
    if (VerQueryValueW(info.data(), (std::wstring(block) + name).c_str(),
                       &value, &length) &&
        length > 0) {
      Print(std::wstring(name) + L"=" + static_cast<const wchar_t*>(value) +
            L"\n");
    }
  }
  return 0;
}

// WM_GETTEXT, which Windows carries across processes (GetWindowText does
// not, for controls).
std::wstring TextOf(HWND window) {
  wchar_t text[1024];
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, std::size(text),
                           reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                           5000, &copied)) {
    return L"";
  }
  return std::wstring(text, copied);
}

std::wstring WithoutAccessKeys(std::wstring text) {
  std::erase(text, L'&');
  return text;
}

// A title as read, less the spaces at its end (NSIS puts one after its
// wizard's title, not after its message boxes').
std::wstring TitleOf(HWND window) {
  std::wstring title = TextOf(window);
  while (title.ends_with(L' ')) title.pop_back();
  return title;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64];
  const int length = GetClassNameW(window, name, std::size(name));
  return std::wstring(name, length > 0 ? length : 0);
}

BOOL CALLBACK AddIfVisible(HWND window, LPARAM list) {
  if (IsWindowVisible(window)) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  }
  return TRUE;
}

std::vector<HWND> VisibleDescendants(HWND window) {
  std::vector<HWND> found;
  EnumChildWindows(window, AddIfVisible, reinterpret_cast<LPARAM>(&found));
  return found;
}

std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> found;
  EnumWindows(AddIfVisible, reinterpret_cast<LPARAM>(&found));
  return found;
}

bool IsCheckBox(HWND window) {
  if (ClassOf(window) != L"Button") return false;
  const LONG type = GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK;
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX;
}

// A visible, enabled control of a window titled `title` for which
// `wanted` holds, and that window; none when there is none yet.
template <typename Wanted>
std::pair<HWND, HWND> FindControl(const std::wstring& title,
                                  const Wanted& wanted) {
  for (const HWND top : TopLevelWindows()) {
    if (TitleOf(top) != title) continue;
    for (const HWND child : VisibleDescendants(top)) {
      if (IsWindowEnabled(child) && wanted(child)) return {top, child};
    }
  }
  return {nullptr, nullptr};
}

// Waits, boundedly, for FindControl to find one; `what` names it for the
// failure.
template <typename Wanted>
std::pair<HWND, HWND> WaitForControl(const std::wstring& title,
                                     const Wanted& wanted,
                                     const std::wstring& what) {
  const auto deadline = std::chrono::steady_clock::now() + kWindowTimeout;
  for (;;) {
    const auto found = FindControl(title, wanted);
    if (found.second) return found;
    if (std::chrono::steady_clock::now() >= deadline) {
      std::wstring shown;
      for (const HWND top : TopLevelWindows()) {
        shown += L" \"" + TitleOf(top) + L"\"";
      }
      Fail(L"no window \"" + title + L"\" with " + what +
           L" showed; the windows shown:" + shown);
      return {nullptr, nullptr};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

void PrintControls(HWND window) {
  for (const HWND child : VisibleDescendants(window)) {
    std::wstring line = ClassOf(child) + L": " + TextOf(child);
    if (IsCheckBox(child)) {
      const bool checked =
          SendMessageW(child, BM_GETCHECK, 0, 0) == BST_CHECKED;
      line += checked ? L" [x]" : L" [ ]";
    }
    Print(line + L"\n");
  }
  std::fflush(stdout);
}

int ShowWindow(const std::wstring& title, const std::wstring& button_text,
               bool press) {
  const auto [window, button] = WaitForControl(
      title,
      [&](HWND child) {
        return ClassOf(child) == L"Button" &&
               WithoutAccessKeys(TextOf(child)) == button_text;
      },
      L"a button \"" + button_text + L"\"");
  if (!button) return 1;
  PrintControls(window);
  if (press) {
    // What a click on it tells its dialog, whether or not it is active.
    PostMessageW(GetParent(button), WM_COMMAND,
                 MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
  }
  return 0;
}

// As a user types it over what the box held: the dialog hears of the
// change as it would of keys.
int TypeText(const std::wstring& title, const std::wstring& text) {
  const auto [window, edit] = WaitForControl(
      title, [](HWND child) { return ClassOf(child) == L"Edit"; },
      L"a text box");
  if (!edit) return 1;
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  PrintControls(window);
  return 0;
}

// The command line of the process that shows a window titled `title`, as
// Task Manager shows it: read from the process's own parameters.
int PrintCommandLine(const std::wstring& title) {
  const auto [window, any] = WaitForControl(
      title, [](HWND) { return true; }, L"a control");
  if (!window) return 1;
  DWORD id = 0;
  GetWindowThreadProcessId(window, &id);
  const HANDLE process =
      OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, id);
  if (!process) return Fail(L"cannot open the process of \"" + title + L"\"");
  PROCESS_BASIC_INFORMATION basic{};
  PEB peb{};
  RTL_USER_PROCESS_PARAMETERS parameters{};
  std::wstring line;
  const bool read =
      NT_SUCCESS(NtQueryInformationProcess(process, ProcessBasicInformation,
                                           &basic, sizeof basic, nullptr)) &&
      ReadProcessMemory(process, basic.PebBaseAddress, &peb, sizeof peb,
                        nullptr) &&
      ReadProcessMemory(process, peb.ProcessParameters, &parameters,
                        sizeof parameters, nullptr) &&
      (line.resize(parameters.CommandLine.Length / sizeof(wchar_t)),
       ReadProcessMemory(process, parameters.CommandLine.Buffer, line.data(),
                         parameters.CommandLine.Length, nullptr));
  CloseHandle(process);
  if (!read) return Fail(L"cannot read the command line of \"" + title + L"\"");
  Print(line + L"\n");
  return 0;
}

int Execute(std::wstring command_line) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process;
  if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0,
                      nullptr, nullptr, &startup, &process)) {
    return Fail(L"cannot start " + command_line);
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  // The whole code: Wine passes on only its low 8 bits as this program's.
  Print(L"exit code " + std::to_wstring(code) + L"\n");
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(code);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Lines end in LF alone, as the tests read them.
  _setmode(_fileno(stdout), _O_BINARY);
  const std::wstring command = argc > 1 ? argv[1] : L"";
  if (command == L"version" && argc == 3) return PrintVersion(argv[2]);
  if ((command == L"show" || command == L"press") && argc == 4) {
    return ShowWindow(argv[2], argv[3], command == L"press");
  }
  if (command == L"type" && argc == 4) return TypeText(argv[2], argv[3]);
  if (command == L"command-line" && argc == 3) {
    return PrintCommandLine(argv[2]);
  }
  if (command == L"exec" && argc == 3) return Execute(argv[2]);
  return Fail(
      L"usage: windows_probe version FILE | show|press TITLE BUTTON | type "
      L"TITLE TEXT | command-line TITLE | exec COMMAND_LINE");
}
