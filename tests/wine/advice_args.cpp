// The icacls lines a Windows refusal advises, read back as a command prompt
// reads them (CommandLineToArgvW): each path and account whole, whatever
// blanks, parentheses, trailing backslashes or PowerShell's own characters
// it holds; and the refusal shown by the exception display as it stands, no
// period put after its last line. Prints each command read back; the exit
// code is the number of commands or texts that came back otherwise.
// (advice_prompt.sh hands the same lines to cmd at its prompt.)
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "application/Application.h"
#include "framework/Exceptions.h"
#include "guard/Refusal.h"
#include "guard/Trust.h"
#include "os/win32_wide.h"

namespace {

using Words = std::vector<std::string>;

struct Case {
  std::string path;
  os::EntryKind kind;
  os::Grant grant;
  std::string account;         // as icacls names it
  std::vector<Words> advised;  // the commands meant, word by word
};

std::vector<Case> Cases() {
  using os::EntryKind;
  using os::Grant;
  const std::string admins = "*S-1-5-32-544";
  const std::string everyone = "*S-1-1-0";
  const std::string share = "\\\\server\\my share\\";
  const std::string program = "C:\\Program Files (x86)\\Morvela Copy\\MorvelaCopy.exe";
  const std::string odd = "C:\\a;b,c'd$e@f&g#h{i}`j\\in";
  return {
      {"N:\\", EntryKind::kFolder, Grant::kOwner, "", {{"icacls", "N:\\", "/setowner", admins}}},
      {"C:\\my jobs\\",
       EntryKind::kFolder,
       Grant::kEntry,
       everyone,
       {{"icacls", "C:\\my jobs\\", "/remove:g", everyone}}},
      {share,
       EntryKind::kFolder,
       Grant::kInherited,
       "*S-1-5-21-1-2-3-1001",
       {{"icacls", share, "/inheritance:d"},
        {"icacls", share, "/remove:g", "*S-1-5-21-1-2-3-1001"}}},
      {program,
       EntryKind::kFile,
       Grant::kUnprotected,
       "",
       {{"icacls", program, "/inheritance:r", "/grant:r", "*S-1-5-18:F", admins + ":F"}}},
      {odd,
       EntryKind::kFolder,
       Grant::kUnprotected,
       "",
       {{"icacls", odd, "/inheritance:r", "/grant:r", "*S-1-5-18:(OI)(CI)F",
         admins + ":(OI)(CI)F"}}},
      // No quoting keeps a command prompt from reading %TEMP%: only
      // PowerShell's form is given.
      {"C:\\Jobs\\100%TEMP%", EntryKind::kFolder, Grant::kOwner, "", {}},
      {"C:\\Données\\日本 \\",
       EntryKind::kFolder,
       Grant::kEntry,
       "*S-1-5-32-545",
       {{"icacls", "C:\\Données\\日本 \\", "/remove:g", "*S-1-5-32-545"}}},
  };
}

std::string RefusalOf(const Case& c) {
  os::ProcessFacts process;
  process.right = os::ProcessRight::kAdministrator;
  const std::optional<guard::Privilege> privilege =
      guard::PrivilegeOf(os::System::kWindows, process);
  const guard::Context context{os::System::kWindows, *privilege, c.path, guard::Goal::kFolder};
  os::Holder holder;
  holder.who = {os::AccountId::Sid("S-1-5-21-1-2-3-1001"), "PC\\her", c.account,
                os::AccountKind::kUser};
  holder.grant = c.grant;
  holder.rights = os::right::kAll;
  try {
    guard::RefuseHolder(context, c.path, c.kind, holder, os::right::kAll);
  } catch (const fw::Refusal& refusal) {
    return refusal.Message();
  }
  return {};
}

// The lines that start with the command's name, as a command prompt reads
// them: those before PowerShell's own, where the text gives one form per
// shell (PowerShell's are checked against its quoting rules elsewhere).
std::vector<std::string> CommandLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    if (line.rfind("In PowerShell", 0) == 0) break;
    if (line.rfind("icacls ", 0) == 0) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

Words ReadBack(const std::string& line) {
  int count = 0;
  wchar_t** arguments = ::CommandLineToArgvW(os::WideFromUtf8(line).c_str(), &count);
  Words words;
  for (int i = 0; arguments && i < count; ++i) words.push_back(os::Utf8FromWide(arguments[i]));
  ::LocalFree(arguments);
  return words;
}

std::string Joined(const Words& words) {
  std::string text;
  for (const std::string& word : words) text += "[" + word + "]";
  return text;
}

}  // namespace

// With --print: only the command prompt's lines, one a line, for a script to
// hand to cmd itself.
int PrintCommandLines() {
  for (const Case& c : Cases()) {
    for (const std::string& line : CommandLines(RefusalOf(c))) std::printf("%s\n", line.c_str());
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--print") return PrintCommandLines();
  int wrong = 0;
  for (const Case& c : Cases()) {
    const std::string text = RefusalOf(c);
    const std::vector<std::string> lines = CommandLines(text);
    if (lines.size() != c.advised.size()) {
      std::printf("WRONG %zu commands for %s in:\n%s\n", lines.size(), c.path.c_str(),
                  text.c_str());
      ++wrong;
      continue;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const Words words = ReadBack(lines[i]);
      const bool ok = words == c.advised[i];
      wrong += ok ? 0 : 1;
      std::printf("%s %s\n  -> %s\n", ok ? "ok" : "WRONG", lines[i].c_str(), Joined(words).c_str());
    }
    if (application::WithClosingPeriod(text) != text) {
      std::printf("WRONG a period put after:\n%s\n", text.c_str());
      ++wrong;
    }
  }
  return wrong;
}
