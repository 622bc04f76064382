// Drives the settings dialog of the real program from another process, the
// way a user would: starts "MorvelaCopy.exe /c" in a folder of its own, finds
// the dialog and its controls by their identifiers (ui/ControlIds.h), reads
// and changes them,
// presses keys, and watches for the message boxes and the folder browser.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tests/win32_support/Process.h"
#include "tests/win32_support/WindowSearch.h"
#include "ui/ControlIds.h"

namespace ui_test {

using win32_test::ClassOf;
using win32_test::TextOf;

inline constexpr char kDialogCaption[] = "Morvela Copy - Settings";
inline constexpr char kTitle[] = "Morvela Copy";

// The program under test, as a Windows path.
std::string ProgramPath();

// The control's identifier and text, for messages.
std::string Describe(HWND control);
// The rectangle of `window` in the client coordinates of `reference`.
RECT RectIn(HWND window, HWND reference);

// Sets the screen density (dots per inch) Wine gives the programs started
// from now on, and puts the previous setting back when it goes.
class ScreenDensity {
 public:
  explicit ScreenDensity(int dpi);
  ~ScreenDensity();
  ScreenDensity(const ScreenDensity&) = delete;
  ScreenDensity& operator=(const ScreenDensity&) = delete;

 private:
  bool hadValue_ = false;
  DWORD previous_ = 0;
};

class Session {
 public:
  // Starts the program with "/c" in `folder` and waits for its dialog.
  explicit Session(const std::string& folder);
  // Ends the program if it is still running.
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  HWND Dialog() const { return dialog_; }
  DWORD ProcessId() const { return program_.processId; }

  // The control with that identifier; fails the test when there is none.
  HWND Control(int id) const;
  // Every control of the dialog.
  std::vector<HWND> Controls() const;
  // The radio buttons of the overwrite group, top to bottom.
  std::vector<HWND> RadioItems() const;

  std::string Text(int id) const { return TextOf(Control(id)); }
  void SetText(int id, const std::string& text) const;
  bool Checked(HWND control) const;
  bool Checked(int id) const { return Checked(Control(id)); }
  // Clicks and waits for the click to be handled.
  void Click(HWND control) const;
  void Click(int id) const { Click(Control(id)); }
  // Clicks without waiting: for clicks that open a modal window or end the
  // program.
  void PostClick(int id) const;

  // Brings the dialog to the front and types one key, Shift held or not.
  void PressKey(WORD key, bool shift = false) const;
  // The control holding the keyboard focus in the program.
  HWND Focus() const;
  // Waits until the focus is on another control than `before`.
  HWND WaitForFocusChange(HWND before) const;

  // A visible top-level window of the program with that class (any class
  // when null) and caption,
  // waited for up to `timeoutMs`; null when none appears.
  HWND WaitForWindow(const char* windowClass, const char* caption, DWORD timeoutMs = 10000) const;
  // Waits for the window to be gone; false when it stayed.
  bool WaitUntilGone(HWND window, DWORD timeoutMs = 10000) const;
  // Waits until the dialog takes input again; false when it stays disabled.
  bool WaitUntilEnabled(DWORD timeoutMs = 10000) const;
  // Waits for the program to end; its exit code, or STILL_ACTIVE.
  DWORD WaitForExit(DWORD timeoutMs = 10000) const;
  bool Running() const;

 private:
  win32_test::StartedProcess program_;
  HWND dialog_ = nullptr;
};

// A message box of the program: its text, and pressing its OK button.
struct MessageBoxSeen {
  HWND window = nullptr;
  std::string text;
};
MessageBoxSeen WaitForMessageBox(const Session& session, DWORD timeoutMs = 10000);
void PressOk(HWND box);

}  // namespace ui_test
