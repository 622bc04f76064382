/*
 * Turns lists of words into command lines, quoting each word by the rules of the shell that will
 * read it. CommandLine picks the sh or the Windows form for each word, PowerShellLine uses the
 * PowerShell form, and ShellLineEndingInAQuote builds on CommandLine for all words but the last.
 * The two Expands functions only report on a word: no quoting function calls them, so a caller of
 * CommandLine for Windows has to ask them itself.
 */
#include "guard/Command.h"

#include <span>

namespace guard {

std::string ShellWord(std::string_view word) {
  static constexpr std::string_view kPlain =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+:,=@%";
  // An empty word is quoted too: bare, it would vanish from the line and shift the arguments after
  // it.
  if (!word.empty() && word.find_first_not_of(kPlain) == std::string_view::npos) {
    return std::string(word);
  }
  return QuotedShellWord(word);
}

std::string QuotedShellWord(std::string_view word) {
  std::string quoted = "'";
  // Nothing escapes a quote inside single quotes, so the string is closed, a quote added and the
  // string reopened: it's becomes 'it'\''s'.
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string ShellLineEndingInAQuote(const std::vector<std::string>& words) {
  if (words.empty()) return {};
  const std::vector<std::string> leading(words.begin(), words.end() - 1);
  const std::string line = CommandLine(os::System::kPosix, leading);
  return line + (line.empty() ? "" : " ") + QuotedShellWord(words.back());
}

std::string WindowsArgument(std::string_view word) {
  // PowerShell reads ( ) { } ; , ' " ` $ @ & | < > # blanks itself.
  static constexpr std::string_view kSpecial = " \t\"(){};,'`$@&|<>#";
  if (!word.empty() && word.find_first_of(kSpecial) == std::string_view::npos) {
    return std::string(word);
  }
  std::string quoted = "\"";
  // Length of the run of backslashes just before the current character. They are copied as they
  // come, so a quote after one backslash adds two more: three and the quote, read back as one
  // backslash and a quote.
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
  // Doubles a run at the end, whose last backslash would otherwise escape the closing quote.
  quoted += std::string(backslashes, '\\');
  return quoted + "\"";
}

namespace {

// The UTF-8 forms of the typographic quotes PowerShell takes for its own.
constexpr std::string_view kSingleQuotes[] = {"'", "\u2018", "\u2019", "\u201A", "\u201B"};
// The plain double quote is not listed; PowerShellArgument finds it through its own kSpecial.
constexpr std::string_view kDoubleQuotes[] = {"\u201C", "\u201D", "\u201E"};

bool HoldsAny(std::string_view word, std::span<const std::string_view> parts) {
  for (const std::string_view part : parts) {
    if (word.find(part) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace

bool CommandPromptExpands(std::string_view word) {
  return word.find('%') != std::string_view::npos;
}

bool PowerShellExpands(std::string_view word) {
  return word.find_first_of("$`") != std::string_view::npos || HoldsAny(word, kDoubleQuotes);
}

std::string PowerShellArgument(std::string_view word) {
  static constexpr std::string_view kSpecial = " \t\"(){};,'`$@&|<>#%";
  if (!word.empty() && word.find_first_of(kSpecial) == std::string_view::npos &&
      !HoldsAny(word, kSingleQuotes) && !HoldsAny(word, kDoubleQuotes)) {
    return std::string(word);
  }
  std::string quoted = "'";
  for (std::size_t at = 0; at < word.size();) {
    // Stays 1 unless a single quote starts here, so other multi-byte characters are copied byte by
    // byte, unchanged; a typographic quote is copied whole, as three bytes.
    std::size_t length = 1;
    for (const std::string_view quote : kSingleQuotes) {
      if (word.substr(at, quote.size()) == quote) {
        length = quote.size();
        quoted += quote;  // doubled: once here, once below
      }
    }
    quoted += word.substr(at, length);
    at += length;
  }
  return quoted + "'";
}

std::string PowerShellLine(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) {
    if (!line.empty()) line += ' ';
    line += PowerShellArgument(word);
  }
  return line;
}

std::string CommandLine(os::System system, const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) {
    // An empty line means the first word, since even an empty word adds its two quotes.
    if (!line.empty()) line += ' ';
    line += system == os::System::kWindows ? WindowsArgument(word) : ShellWord(word);
  }
  return line;
}

}  // namespace guard
