#include "app/ArgumentText.h"

#include "os/os.h"

namespace app {

namespace {

bool IsBlankOrTab(char c) {
  return c == ' ' || c == '\t';
}

std::size_t SkipBlanksAndTabs(std::string_view text, std::size_t at) {
  while (at < text.size() && IsBlankOrTab(text[at])) ++at;
  return at;
}

// Where the program name starting at `at` ends (the closing quotation mark of
// a quoted name not included).
std::size_t EndOfProgramName(std::string_view text, std::size_t at) {
  if (at < text.size() && text[at] == '"') {
    ++at;
    while (at < text.size() && text[at] != '"' && text[at] != '\t') ++at;
  } else {
    while (at < text.size() && !IsBlankOrTab(text[at])) ++at;
  }
  return at;
}

}  // namespace

std::string CutProgramName(std::string_view commandLine) {
  std::size_t at = SkipBlanksAndTabs(commandLine, 0);
  at = EndOfProgramName(commandLine, at);
  // An unquoted name ends only at a blank, a tab or the end of the text, so a quotation mark found
  // here closes a quoted name: `"a b"/c` stops at the second mark and leaves `/c`.
  if (at < commandLine.size() && commandLine[at] == '"') ++at;
  at = SkipBlanksAndTabs(commandLine, at);
  return std::string(commandLine.substr(at));
}

std::string ArgumentText(const os::CommandLine& commandLine) {
  return commandLine.startsWithProgramName ? CutProgramName(commandLine.text) : commandLine.text;
}

RunMode ChooseRunMode(const std::string& argumentText) {
  return os::LowerCase(argumentText) == "/c" ? RunMode::Settings : RunMode::Job;
}

}  // namespace app
