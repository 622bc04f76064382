// Finding and reading the windows of another program, for the Windows test
// tools. Texts are read through WM_GETTEXT, which works across processes
// where GetWindowText does not.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace win32_test {

// How long a program may take to answer a message before the tool goes on
// without the answer.
inline constexpr DWORD kAnswerMs = 10000;

std::string TextOf(HWND window, DWORD answerMs = kAnswerMs);
std::string ClassOf(HWND window);
// The text of a message box, in UTF-8.
std::string MessageBoxText(HWND box);

// Every window below parent, in the order EnumChildWindows gives them.
std::vector<HWND> ChildrenOf(HWND parent);
// The visible top-level windows of a process.
std::vector<HWND> VisibleWindowsOf(DWORD processId);
// A visible top-level window of the process with that class (any class when
// null) and caption; null when there is none, or none within timeoutMs.
HWND FindWindowOf(DWORD processId, const char* windowClass, const char* caption);
HWND WaitForWindowOf(DWORD processId, const char* windowClass, const char* caption,
                     DWORD timeoutMs);

// Checks condition every few milliseconds until it holds (true) or timeoutMs
// has passed (false).
template <typename Condition>
bool WaitFor(Condition condition, DWORD timeoutMs) {
  const ULONGLONG end = ::GetTickCount64() + timeoutMs;
  for (;;) {
    if (condition()) return true;
    if (::GetTickCount64() >= end) return false;
    ::Sleep(10);
  }
}

// Positions of another program's windows must arrive as they are, whatever
// density that program runs at: call before reading any.
void SeeUnscaledCoordinates();

}  // namespace win32_test
