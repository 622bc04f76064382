// Holds the settings dialog still for a screenshot:
//
//   settings_dialog_pose.exe PROGRAM FOLDER DONE-FILE
//
// starts "PROGRAM /c" in FOLDER, waits until the dialog is shown, in front and
// painted, and prints its frame on the screen as "left top width height".
// When DONE-FILE exists it presses "Cancel" and ends with the program's exit
// code (1 when the dialog never showed, 2 on a timeout).
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr char kCaption[] = "Morvela Copy - Settings";
constexpr DWORD kTimeoutMs = 60000;

struct Search {
  DWORD processId;
  HWND found = nullptr;
};

BOOL CALLBACK Visit(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<Search*>(context);
  DWORD processId = 0;
  ::GetWindowThreadProcessId(window, &processId);
  char caption[128] = {};
  ::SendMessageTimeoutA(window, WM_GETTEXT, sizeof caption, reinterpret_cast<LPARAM>(caption),
                        SMTO_ABORTIFHUNG, 5000, nullptr);
  if (processId == search->processId && ::IsWindowVisible(window) &&
      std::string(caption) == kCaption) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND WaitForDialog(DWORD processId) {
  Search search{processId};
  for (DWORD waited = 0; waited < kTimeoutMs && !search.found; waited += 20) {
    ::EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
    if (!search.found) ::Sleep(20);
  }
  return search.found;
}

BOOL CALLBACK FindCancel(HWND child, LPARAM context) {
  char text[32] = {};
  ::SendMessageTimeoutA(child, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                        SMTO_ABORTIFHUNG, 5000, nullptr);
  if (std::string(text) != "Cancel") return TRUE;
  *reinterpret_cast<HWND*>(context) = child;
  return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: settings_dialog_pose PROGRAM FOLDER DONE-FILE\n");
    return 64;
  }
  ::SetProcessDPIAware();
  std::string commandLine = "\"" + std::string(argv[1]) + "\" /c";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessA(argv[1], commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, argv[2],
                        &startup, &process)) {
    std::fprintf(stderr, "cannot start %s: error %lu\n", argv[1], ::GetLastError());
    return 1;
  }
  ::CloseHandle(process.hThread);
  HWND dialog = WaitForDialog(process.dwProcessId);
  if (!dialog) {
    ::TerminateProcess(process.hProcess, 1);
    return 1;
  }
  ::SetForegroundWindow(dialog);
  // Every control has painted once the dialog's thread answers again.
  ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  ::SendMessageTimeoutA(dialog, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
  ::Sleep(300);
  RECT frame{};
  ::GetWindowRect(dialog, &frame);
  std::printf("%ld %ld %ld %ld\n", frame.left, frame.top, frame.right - frame.left,
              frame.bottom - frame.top);
  std::fflush(stdout);

  DWORD waited = 0;
  while (::GetFileAttributesA(argv[3]) == INVALID_FILE_ATTRIBUTES && waited < kTimeoutMs) {
    ::Sleep(50);
    waited += 50;
  }
  HWND cancel = nullptr;
  ::EnumChildWindows(dialog, FindCancel, reinterpret_cast<LPARAM>(&cancel));
  if (cancel) ::PostMessageA(cancel, BM_CLICK, 0, 0);
  DWORD exitCode = 2;
  if (::WaitForSingleObject(process.hProcess, 10000) == WAIT_OBJECT_0) {
    ::GetExitCodeProcess(process.hProcess, &exitCode);
  } else {
    ::TerminateProcess(process.hProcess, 2);
  }
  ::CloseHandle(process.hProcess);
  return waited < kTimeoutMs ? static_cast<int>(exitCode) : 2;
}
