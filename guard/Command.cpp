#include "guard/Command.h"

namespace guard {

std::string ShellWord(std::string_view word) {
  static constexpr std::string_view kPlain =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+:,=@%";
  if (!word.empty() && word.find_first_not_of(kPlain) == std::string_view::npos) {
    return std::string(word);
  }
  std::string quoted = "'";
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string WindowsArgument(std::string_view word) {
  // PowerShell reads ( ) { } ; , ' " ` $ @ & | < > # blanks itself.
  static constexpr std::string_view kSpecial = " \t\"(){};,'`$@&|<>#";
  if (!word.empty() && word.find_first_of(kSpecial) == std::string_view::npos) {
    return std::string(word);
  }
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (const char c : word) {
    if (c == '\\') {
      ++backslashes;
      quoted += c;
      continue;
    }
    // A quote inside: its backslashes doubled, and itself escaped.
    if (c == '"') quoted += std::string(backslashes + 1, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted += std::string(backslashes, '\\');
  return quoted + "\"";
}

std::string CommandLine(os::System system, const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) {
    if (!line.empty()) line += ' ';
    line += system == os::System::kWindows ? WindowsArgument(word) : ShellWord(word);
  }
  return line;
}

}  // namespace guard
