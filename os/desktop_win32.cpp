// The window-system seam on Windows: user32 and comctl32. Texts that may hold
// any character (messages, captions) go through the wide entry points.
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "framework/Exceptions.h"
#include "os/desktop.h"
#include "os/unique_handles.h"
#include "os/win32_error.h"
#include "os/win32_security.h"
#include "os/win32_wide.h"

namespace os {

namespace {

HWND AsHwnd(WindowHandle window) {
  return static_cast<HWND>(window);
}

// Ends the message loop when the main window is gone, however it was closed
// (its own button, WM_CLOSE from outside, DestroyWindow from a handler).
constexpr UINT_PTR kMainWindowWatch = 1;

LRESULT CALLBACK WatchMainWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                 UINT_PTR id, DWORD_PTR) {
  if (message == WM_NCDESTROY) {
    ::RemoveWindowSubclass(window, WatchMainWindow, id);
    ::PostQuitMessage(0);
  }
  return ::DefSubclassProc(window, message, wParam, lParam);
}

// A kernel32 function that older systems lack, found at run time so that
// the program still starts there; null where it is missing.
template <typename Function>
Function Kernel32Function(const char* name) {
  return reinterpret_cast<Function>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), name)));
}

// Whoever shows an event expands codes in it again after inserting its
// strings ("%1" an insertion string, "%%1" a parameter string, "%{S-...}" an
// account, "%n" a line break where FormatMessage reads it), over and over,
// and knows no escape for them: a "%" in a name, or in a system text that
// quotes its own "%1", would rewrite the event. A word joiner after each
// "%" leaves nothing a code can start with and shows nothing.
std::wstring InertInEventViewers(const std::wstring& text) {
  constexpr wchar_t kWordJoiner = L'\u2060';
  std::wstring inert;
  inert.reserve(text.size());
  for (const wchar_t unit : text) {
    inert += unit;
    if (unit == L'%') inert += kWordJoiner;
  }
  return inert;
}

// One event of the program's message table whose one string is the text.
void LogEvent(WORD type, DWORD eventId, const std::string& text, const std::string& source) {
  const std::wstring wideSource = WideFromUtf8(source);
  const std::wstring wideText = InertInEventViewers(WideFromUtf8(text));
  os::UniqueEventSource log(::RegisterEventSourceW(nullptr, wideSource.c_str()));
  if (!log) return;
  const wchar_t* strings[] = {wideText.c_str()};
  ::ReportEventW(log.Get(), type, 0, eventId, nullptr, 1, 0, strings, nullptr);
}

}  // namespace

void LimitWhatTheProcessTrusts() {
  // Windows 7 has it only with update KB2533623; without it, or where it is
  // refused, at least the working folder is taken out of the search.
  using SetDirectories = BOOL(WINAPI*)(DWORD);
  const auto set = Kernel32Function<SetDirectories>("SetDefaultDllDirectories");
  if (!set || !set(LOAD_LIBRARY_SEARCH_SYSTEM32)) ::SetDllDirectoryW(L"");
  if (!RunsPrivileged()) return;
  using SetPolicy = BOOL(WINAPI*)(PROCESS_MITIGATION_POLICY, PVOID, SIZE_T);
  if (const auto setPolicy = Kernel32Function<SetPolicy>("SetProcessMitigationPolicy")) {
    PROCESS_MITIGATION_REDIRECTION_TRUST_POLICY policy{};
    policy.EnforceRedirectionTrust = 1;
    // Refused by systems before Windows 10 2004, which do not know the policy.
    setPolicy(ProcessRedirectionTrustPolicy, &policy, sizeof policy);
  }
}

CommandLine ProcessCommandLine(int, const char* const*) {
  CommandLine commandLine{::GetCommandLineA(), true, {}};
  // The wide line, so that a folder named outside the code page arrives
  // as it was typed.
  int count = 0;
  const UniqueLocalMemory split(::CommandLineToArgvW(::GetCommandLineW(), &count));
  const auto* const words = static_cast<wchar_t* const*>(split.Get());
  for (int i = 1; words && i < count; ++i) commandLine.arguments.push_back(Utf8FromWide(words[i]));
  return commandLine;
}

void WindowPolicy::Close(Handle window) {
  ::DestroyWindow(AsHwnd(window));
}

UniqueWindowHandle CreateApplicationWindow(const std::string& title) {
  // A popup of the system's static class needs no class of our own; the tool
  // window style keeps it off the taskbar and out of Alt+Tab.
  HWND window =
      ::CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", WideFromUtf8(title).c_str(), WS_POPUP, 0, 0, 0,
                        0, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  if (!window) os::ThrowLastWin32Error();
  return UniqueWindowHandle(window);
}

void SetWindowCaption(WindowHandle window, const std::string& caption) {
  ::SetWindowTextW(AsHwnd(window), WideFromUtf8(caption).c_str());
}

WindowHandle ActiveWindow() {
  return ::GetActiveWindow();
}

void ShowOnTaskbar(WindowHandle window) {
  LONG_PTR style = ::GetWindowLongPtrW(AsHwnd(window), GWL_EXSTYLE);
  ::SetWindowLongPtrW(AsHwnd(window), GWL_EXSTYLE, (style & ~WS_EX_TOOLWINDOW) | WS_EX_APPWINDOW);
}

void ShowErrorBox(WindowHandle owner, const std::string& text, const std::string& caption) {
  ::MessageBoxW(AsHwnd(owner), WideFromUtf8(text).c_str(), WideFromUtf8(caption).c_str(),
                MB_OK | MB_ICONSTOP);
}

bool SessionIsInteractive() {
  USEROBJECTFLAGS flags{};
  HWINSTA station = ::GetProcessWindowStation();
  // When the station cannot be asked, a box might hang the run for good; a
  // log entry costs at most a message nobody reads at once.
  if (!station || !::GetUserObjectInformationW(station, UOI_FLAGS, &flags, sizeof flags, nullptr)) {
    return false;
  }
  return (flags.dwFlags & WSF_VISIBLE) != 0;
}

void LogError(const std::string& text, const std::string& source, std::uint32_t eventId) {
  LogEvent(EVENTLOG_ERROR_TYPE, eventId, text, source);
}

void LogWarning(const std::string& text, const std::string& source, std::uint32_t eventId) {
  LogEvent(EVENTLOG_WARNING_TYPE, eventId, text, source);
}

bool StandardErrorIsTheJournal() {
  return false;
}

namespace {

// False when a write failed; the thread's last error says why.
bool WriteWhole(HANDLE stream, std::string_view text) {
  DWORD mode = 0;
  if (::GetConsoleMode(stream, &mode)) {
    const std::wstring wide = WideFromUtf8(text);
    for (std::size_t at = 0; at < wide.size();) {
      DWORD written = 0;
      DWORD part = static_cast<DWORD>(std::min<std::size_t>(wide.size() - at, 16384));
      // A pair's halves go to the console together.
      if (at + part < wide.size() && IS_HIGH_SURROGATE(wide[at + part - 1])) --part;
      if (!::WriteConsoleW(stream, wide.data() + at, part, &written, nullptr) || written == 0)
        return false;
      at += written;
    }
    return true;
  }
  for (std::size_t at = 0; at < text.size();) {
    DWORD written = 0;
    const DWORD part = static_cast<DWORD>(std::min<std::size_t>(text.size() - at, 1 << 20));
    if (!::WriteFile(stream, text.data() + at, part, &written, nullptr) || written == 0)
      return false;
    at += written;
  }
  return true;
}

HANDLE StandardStream(DWORD which) {
  HANDLE stream = ::GetStdHandle(which);
  return stream == INVALID_HANDLE_VALUE ? nullptr : stream;
}

}  // namespace

void WriteStandardOutput(std::string_view text) {
  if (HANDLE stream = StandardStream(STD_OUTPUT_HANDLE); stream && !WriteWhole(stream, text))
    ThrowLastWin32Error();
}

void WriteStandardError(std::string_view text) {
  if (HANDLE stream = StandardStream(STD_ERROR_HANDLE)) WriteWhole(stream, text);
}

void ChangeWorkingFolder(const std::string& folder) {
  if (!::SetCurrentDirectoryW(WideFromUtf8(folder).c_str())) ThrowLastWin32Error();
}

void RunMessageLoop(WindowHandle mainWindow) {
  HWND main = AsHwnd(mainWindow);
  if (!main || !::IsWindow(main)) return;
  ::SetWindowSubclass(main, WatchMainWindow, kMainWindowWatch, 0);
  ::ShowWindow(main, SW_SHOW);
  ::UpdateWindow(main);
  // The W forms, so that typed characters outside the code page reach the
  // dialog's Unicode windows as they were typed.
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (::IsWindow(main) && ::IsDialogMessageW(main, &message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

}  // namespace os
