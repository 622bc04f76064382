// Holds the settings dialog still for a screenshot:
//
//   settings_dialog_pose.exe PROGRAM FOLDER DONE-FILE [BOX]
//
// starts "PROGRAM /c" in FOLDER, waits until the dialog is shown, in front and
// painted, and prints its frame on the screen as "left top width height".
// With BOX (a position box's number, such as 1 for "01") it first puts the
// pointer on that box and waits for its tooltip to name a file; the frame printed
// then takes in the tooltip too. When DONE-FILE exists it presses "Cancel"
// and ends with the program's exit code (1 when the dialog never showed, or
// no tooltip did; 2 on a timeout).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/win32_support/Process.h"
#include "tests/win32_support/WindowSearch.h"
#include "ui/ControlIds.h"

namespace {

constexpr char kCaption[] = "Morvela Copy - Settings";
constexpr DWORD kTimeoutMs = 60000;

using win32_test::TextOf;

void ShowPainted(HWND dialog) {
  ::SetForegroundWindow(dialog);
  // Every control has painted once the dialog's thread answers again.
  ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  ::SendMessageTimeoutA(dialog, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
  ::Sleep(300);
}

void PrintFrame(const RECT& frame) {
  std::printf("%ld %ld %ld %ld\n", frame.left, frame.top, frame.right - frame.left,
              frame.bottom - frame.top);
  std::fflush(stdout);
}

// The program's tooltip once it shows more than the wait for the listing.
HWND ShownTooltip(DWORD processId) {
  HWND shown = nullptr;
  win32_test::WaitFor(
      [&] {
        for (HWND window : win32_test::VisibleWindowsOf(processId)) {
          if (win32_test::ClassOf(window) != "tooltips_class32") continue;
          const std::string text = TextOf(window);
          if (!text.empty() && text != "Reading the folder...") shown = window;
        }
        return shown != nullptr;
      },
      kTimeoutMs);
  return shown;
}

// Hovers the control; the tooltip's frame, or nothing when none showed.
bool HoverForTooltip(HWND dialog, DWORD processId, int box, RECT& tipFrame) {
  HWND control = ::GetDlgItem(dialog, ui::PositionBoxId(box));
  if (!control) return false;
  RECT rect{};
  ::GetWindowRect(control, &rect);
  ::SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  HWND tip = ShownTooltip(processId);
  if (!tip) return false;
  ::Sleep(300);  // painted
  ::GetWindowRect(tip, &tipFrame);
  return true;
}

void PressCancel(HWND dialog) {
  if (HWND cancel = ::GetDlgItem(dialog, ui::kIdCancel)) ::PostMessageA(cancel, BM_CLICK, 0, 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: settings_dialog_pose PROGRAM FOLDER DONE-FILE [BOX]\n");
    return 64;
  }
  win32_test::SeeUnscaledCoordinates();
  ::SetCursorPos(0, 0);  // off the dialog: no tooltip unless asked for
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
  ShowPainted(dialog);
  RECT frame{};
  ::GetWindowRect(dialog, &frame);
  if (argc == 5) {
    RECT tipFrame{};
    if (!HoverForTooltip(dialog, program.processId, std::atoi(argv[4]), tipFrame)) {
      win32_test::EndProcess(program.process.Get(), 1, 0);
      return 1;
    }
    ::UnionRect(&frame, &frame, &tipFrame);
  }
  PrintFrame(frame);

  const bool done = win32_test::WaitFor(
      [&] { return ::GetFileAttributesA(argv[3]) != INVALID_FILE_ATTRIBUTES; }, kTimeoutMs);
  PressCancel(dialog);
  const DWORD exitCode = win32_test::WaitForExit(program.process.Get(), 10000);
  if (exitCode == STILL_ACTIVE) win32_test::EndProcess(program.process.Get(), 2, 0);
  return done && exitCode != STILL_ACTIVE ? static_cast<int>(exitCode) : 2;
}
