// What the entry point needs from the window system (command line, the
// application's hidden window, message boxes, the message loop).
// Backends: desktop_win32.cpp and desktop_posix.cpp.
//
// Linux has no window system here: there is no window at all, an error box
// becomes one line on standard error, and the message loop has nothing to run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/UniqueResource.h"

namespace os {

// ---- Start ------------------------------------------------------------------

// The program's first call. On Windows: every DLL loaded from then on, by the
// program or by the system's own DLLs, comes from the system's folder, never
// from the program's or the working folder; and a run with administrator or
// SYSTEM rights follows no junction or link that a non-administrator made, where Windows offers
// that (the redirection trust policy; an older system without it is no error). Nothing on Linux.
void LimitWhatTheProcessTrusts();

// ---- Command line -----------------------------------------------------------

// The process's command line as the system hands it over. On Windows that is
// GetCommandLineA: the program name comes first and the caller cuts it off.
// On Linux the arguments after the program name, joined by single blanks:
// there is no program name in it. `arguments` holds the arguments after the
// program name one by one, in UTF-8; on Windows as CommandLineToArgvW splits
// the wide command line (the console program's reading; the desktop
// program reads the text only).
struct CommandLine {
  std::string text;
  bool startsWithProgramName = false;
  std::vector<std::string> arguments;
};

CommandLine ProcessCommandLine(int argc, const char* const* argv);

// ---- Windows ----------------------------------------------------------------

// HWND on Windows; never a valid window on Linux.
using WindowHandle = void*;

struct WindowPolicy {
  using Handle = WindowHandle;
  static constexpr Handle Invalid() { return nullptr; }
  static void Close(Handle window);  // DestroyWindow
};
using UniqueWindowHandle = fw::UniqueResource<WindowPolicy>;

// The application's own window: never shown, never on the taskbar, captioned
// with the application title. It owns message boxes when no window is active.
// Throws fw::SystemError when the window cannot be created.
UniqueWindowHandle CreateApplicationWindow(const std::string& title);

void SetWindowCaption(WindowHandle window, const std::string& caption);

// The active window of this thread, if there is one.
WindowHandle ActiveWindow();

// Gives a top-level window its own taskbar button.
void ShowOnTaskbar(WindowHandle window);

// ---- Error box, error log and message loop ----------------------------------

// False when nobody can see this process's windows: its window station is not
// the visible one (a task run "whether user is logged on or not", a service).
// A box shown there would wait for an OK that never comes. Always true on
// Linux, where the error box is a line on standard error.
bool SessionIsInteractive();

// Writes an error to the system's log as `source`: on Windows the event
// `eventId` of the program's message table in the Application event log
// (type error); on Linux the same line ShowErrorBox writes. On Windows each
// "%" of the text is followed by an invisible word joiner (U+2060), since
// whoever shows the event would read "%1", "%%1" or "%n" in it as codes of
// its own. There is nowhere left to report a failure of this call, so it
// reports none.
void LogError(const std::string& text, const std::string& source, std::uint32_t eventId);

// Writes a warning to the system's log as `source`: on Windows the event
// `eventId` in the Application event log (type warning); on Linux one line
// on standard error. Reports no failure of its own, as LogError.
void LogWarning(const std::string& text, const std::string& source, std::uint32_t eventId);

// Writes text (UTF-8) to standard output or standard error: as it stands
// on Linux and wherever Windows redirects the stream (a file, a pipe); as
// Unicode characters to a Windows console (WriteConsoleW), whatever its code
// page. A Windows program of the GUI subsystem has neither stream, and
// writes nothing. Standard output throws fw::SystemError with the system's
// text when the text could not be written whole (a full disk); standard
// error reports no failure: there is nowhere left to tell it.
void WriteStandardOutput(std::string_view text);
void WriteStandardError(std::string_view text);

// Makes `folder` (relative ones taken from the working folder) the process's
// working folder. Throws fw::SystemError with the system's text.
void ChangeWorkingFolder(const std::string& folder);

// True when standard error is a stream of the systemd journal (JOURNAL_STREAM
// names its device and inode), which reads a "<N>" line prefix as the line's
// priority. Always false on Windows.
bool StandardErrorIsTheJournal();

// A modal message box with the text, an OK button and the stop icon, captioned
// `caption`, owned by `owner`. Returns when the user pressed OK. On Linux: the
// text on one line of standard error (line breaks inside become blanks),
// marked as an error for the journal when standard error is one.
void ShowErrorBox(WindowHandle owner, const std::string& text, const std::string& caption);

// Shows `mainWindow` and dispatches this thread's messages, with dialog
// keyboard navigation (Tab, arrows) for it, until it has been destroyed.
// With no main window it returns at once.
void RunMessageLoop(WindowHandle mainWindow);

}  // namespace os
