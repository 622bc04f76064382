/*
 * Finds another program's windows by process, class and caption, and reads their texts. Each
 * search takes a fresh snapshot of the top-level windows and filters it, and WaitForWindowOf
 * repeats that until a match turns up or time runs out. Reading a caption sends a message to the
 * other program, so a search can be held up by a window that is slow to answer.
 */
#include "tests/win32_support/WindowSearch.h"

#include <algorithm>
#include <iterator>

namespace win32_test {

namespace {

// Returning TRUE keeps the enumeration going to the last window.
BOOL CALLBACK Collect(HWND window, LPARAM windows) {
  reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
  return TRUE;
}

}  // namespace

std::string TextOf(HWND window, DWORD answerMs) {
  char text[4096] = {};
  DWORD_PTR ignored = 0;
  ::SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                        SMTO_ABORTIFHUNG, answerMs, &ignored);
  // Without an answer the buffer is still zeroed, so the result is an empty string.
  return text;
}

std::string ClassOf(HWND window) {
  char name[256] = {};
  ::GetClassNameA(window, name, sizeof name);
  return name;
}

// In UTF-8, read through the wide call: a message may hold any script.
std::string MessageBoxText(HWND box) {
  wchar_t text[4096] = {};
  const int length = static_cast<int>(::GetDlgItemTextW(box, 0xFFFF, text, std::size(text)));
  if (length == 0) return {};
  // The first call only measures. Passing the length instead of -1 keeps the terminator out of the
  // count: a lone "é" gives 2 bytes, not 3.
  const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(bytes), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, length, utf8.data(), bytes, nullptr, nullptr);
  return utf8;
}

std::vector<HWND> ChildrenOf(HWND parent) {
  std::vector<HWND> children;
  ::EnumChildWindows(parent, Collect, reinterpret_cast<LPARAM>(&children));
  return children;
}

std::vector<HWND> VisibleWindowsOf(DWORD processId) {
  std::vector<HWND> windows;
  ::EnumWindows(Collect, reinterpret_cast<LPARAM>(&windows));
  std::erase_if(windows, [processId](HWND window) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    return owner != processId || !::IsWindowVisible(window);
  });
  return windows;
}

HWND FindWindowOf(DWORD processId, const char* windowClass, const char* caption) {
  for (HWND window : VisibleWindowsOf(processId)) {
    if (windowClass && ClassOf(window) != windowClass) continue;
    if (TextOf(window) == caption) return window;
  }
  return nullptr;
}

HWND WaitForWindowOf(DWORD processId, const char* windowClass, const char* caption,
                     DWORD timeoutMs) {
  HWND found = nullptr;
  // Each check overwrites found, so after a timeout it holds the null of the last search.
  WaitFor([&] { return (found = FindWindowOf(processId, windowClass, caption)) != nullptr; },
          timeoutMs);
  return found;
}

void SeeUnscaledCoordinates() {
  // The static initializer runs once per process, however often this is called.
  static const bool done = [] {
    using SetContext = BOOL(WINAPI*)(HANDLE);
    // Looked up at run time because older Windows versions do not export it; SetProcessDPIAware is
    // the fallback.
    auto set = reinterpret_cast<SetContext>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleA("user32.dll"), "SetProcessDpiAwarenessContext")));
    // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE
    if (set && set(reinterpret_cast<HANDLE>(-3))) return true;
    return ::SetProcessDPIAware() != FALSE;
  }();
  (void)done;
}

}  // namespace win32_test
