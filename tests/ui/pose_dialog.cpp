// Holds the settings dialog still for a screenshot:
//
//   settings_dialog_pose.exe PROGRAM FOLDER DONE-FILE
//
// starts "PROGRAM /c" in FOLDER, waits until the dialog is shown, in front and
// painted, and prints its frame on the screen as "left top width height".
// When DONE-FILE exists it presses "Cancel" and ends with the program's exit
// code (1 when the dialog never showed, 2 on a timeout).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/win32_support/Process.h"
#include "tests/win32_support/WindowSearch.h"

namespace {

constexpr char kCaption[] = "Morvela Copy - Settings";
constexpr DWORD kTimeoutMs = 60000;

using win32_test::TextOf;

void PrintFrameWhenPainted(HWND dialog) {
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
}

void PressCancel(HWND dialog) {
  const std::vector<HWND> children = win32_test::ChildrenOf(dialog);
  const auto cancel = std::find_if(children.begin(), children.end(),
                                   [](HWND child) { return TextOf(child) == "Cancel"; });
  if (cancel != children.end()) ::PostMessageA(*cancel, BM_CLICK, 0, 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: settings_dialog_pose PROGRAM FOLDER DONE-FILE\n");
    return 64;
  }
  win32_test::SeeUnscaledCoordinates();
  const win32_test::StartedProcess program =
      win32_test::StartProcess(argv[1], "\"" + std::string(argv[1]) + "\" /c", argv[2]);
  if (!program.process) {
    std::fprintf(stderr, "cannot start %s: error %lu\n", argv[1], program.startError);
    return 1;
  }
  HWND dialog = win32_test::WaitForWindowOf(program.processId, nullptr, kCaption, kTimeoutMs);
  if (!dialog) {
    win32_test::EndProcess(program.process.Get(), 1, 0);
    return 1;
  }
  PrintFrameWhenPainted(dialog);

  const bool done = win32_test::WaitFor(
      [&] { return ::GetFileAttributesA(argv[3]) != INVALID_FILE_ATTRIBUTES; }, kTimeoutMs);
  PressCancel(dialog);
  const DWORD exitCode = win32_test::WaitForExit(program.process.Get(), 10000);
  if (exitCode == STILL_ACTIVE) win32_test::EndProcess(program.process.Get(), 2, 0);
  return done && exitCode != STILL_ACTIVE ? static_cast<int>(exitCode) : 2;
}
