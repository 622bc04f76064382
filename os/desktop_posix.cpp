// The window-system seam on Linux, which has none here: no windows, and an
// error box is one line on standard error.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/OneLine.h"
#include "os/desktop.h"

namespace os {

void LimitWhatTheProcessTrusts() {}

CommandLine ProcessCommandLine(int argc, const char* const* argv) {
  CommandLine commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine.text += ' ';
    commandLine.text += argv[i];
    commandLine.arguments.emplace_back(argv[i]);
  }
  return commandLine;
}

void WindowPolicy::Close(Handle) {}

UniqueWindowHandle CreateApplicationWindow(const std::string&) {
  return UniqueWindowHandle();
}

void SetWindowCaption(WindowHandle, const std::string&) {}

WindowHandle ActiveWindow() {
  return nullptr;
}

void ShowOnTaskbar(WindowHandle) {}

void ShowErrorBox(WindowHandle, const std::string& text, const std::string&) {
  WriteStandardError((StandardErrorIsTheJournal() ? "<3>" : "") + fw::OnOneLine(text) + '\n');
}

bool StandardErrorIsTheJournal() {
  const char* stream = std::getenv("JOURNAL_STREAM");
  if (stream == nullptr) return false;
  // A shell between systemd and the program may have sent standard error
  // elsewhere: only the stream the variable names is the journal.
  unsigned long long device = 0;
  unsigned long long inode = 0;
  char end = 0;
  if (std::sscanf(stream, "%llu:%llu%c", &device, &inode, &end) != 2) return false;
  struct stat status {};
  if (::fstat(STDERR_FILENO, &status) != 0) return false;
  return status.st_dev == device && status.st_ino == inode;
}

bool SessionIsInteractive() {
  return true;
}

void LogError(const std::string& text, const std::string& source, std::uint32_t) {
  ShowErrorBox(nullptr, text, source);
}

void LogWarning(const std::string& text, const std::string&, std::uint32_t) {
  WriteStandardError((StandardErrorIsTheJournal() ? "<4>" : "") + fw::OnOneLine(text) + '\n');
}

void RunMessageLoop(WindowHandle) {}

}  // namespace os
