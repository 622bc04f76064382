// The window-system seam on Linux, which has none here: no windows, and an
// error box is one line on standard error.
#include <cstdio>
#include <string>

#include "os/desktop.h"

namespace os {

namespace {

// One error, one line: a line break (CR LF, CR or LF) inside the text becomes
// a blank, so that whoever reads standard error can count the errors.
std::string OnOneLine(const std::string& text) {
  std::string line;
  line.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    line += (text[i] == '\r' || text[i] == '\n') ? ' ' : text[i];
  }
  return line;
}

}  // namespace

void LimitWhatTheProcessTrusts() {}

CommandLine ProcessCommandLine(int argc, const char* const* argv) {
  CommandLine commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine.text += ' ';
    commandLine.text += argv[i];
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
  std::string line = OnOneLine(text) + '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

bool SessionIsInteractive() {
  return true;
}

void LogError(const std::string& text, const std::string& source) {
  ShowErrorBox(nullptr, text, source);
}

void RunMessageLoop(WindowHandle) {}

}  // namespace os
