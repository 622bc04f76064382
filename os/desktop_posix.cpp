// The window-system seam on Linux, which has none here: no windows, and an
// error box is one line on standard error.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/Exceptions.h"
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

void WriteStandardOutput(std::string_view text) {
  // Flushed at once, so that a line is out before the process can be killed.
  const bool whole = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (std::fflush(stdout) != 0 || !whole) {
    const int error = errno;
    std::clearerr(stdout);
    throw fw::SystemError(std::strerror(error));
  }
}

void WriteStandardError(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void ChangeWorkingFolder(const std::string& folder) {
  if (::chdir(folder.c_str()) != 0) throw fw::SystemError(std::strerror(errno));
}

}  // namespace os
