// Drives the settings dialog of the real program from another process, the
// way a user would: starts "MorvelaCopy.exe /c" in a folder of its own, finds
// the dialog and its controls by component name, reads and changes them,
// presses keys, and watches for the message boxes and the folder browser.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tests/win32_support/Process.h"
#include "tests/win32_support/WindowSearch.h"

namespace ui_test {

using win32_test::ClassOf;
using win32_test::TextOf;

inline constexpr char kDialogCaption[] = "Morvela Copy - Settings";
inline constexpr char kTitle[] = "Morvela Copy";

// The program under test, as a Windows path.
std::string ProgramPath();

// The window's component name, from its "Name" property; empty when none.
std::string NameOf(HWND window);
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

  // The control of that component name; fails the test when there is none.
  HWND Control(std::string_view name) const;
  // All named controls, by name.
  std::map<std::string, HWND> NamedControls() const;
  // The radio buttons of the overwrite group, top to bottom.
  std::vector<HWND> RadioItems() const;

  std::string Text(std::string_view name) const { return TextOf(Control(name)); }
  void SetText(std::string_view name, const std::string& text) const;
  bool Checked(HWND control) const;
  bool Checked(std::string_view name) const { return Checked(Control(name)); }
  // Clicks and waits for the click to be handled.
  void Click(HWND control) const;
  void Click(std::string_view name) const { Click(Control(name)); }
  // Clicks without waiting: for clicks that open a modal window or end the
  // program.
  void PostClick(std::string_view name) const;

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
  // The controls live as long as the dialog: their names are read once.
  mutable std::map<std::string, HWND> namedControls_;
};

// A message box of the program: its text, and pressing its OK button.
struct MessageBoxSeen {
  HWND window = nullptr;
  std::string text;
};
MessageBoxSeen WaitForMessageBox(const Session& session, DWORD timeoutMs = 10000);
void PressOk(HWND box);

}  // namespace ui_test
