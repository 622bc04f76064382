// The advised commands as the shell, a command prompt and PowerShell read
// them: each word whole. On a POSIX host the shell itself reads them back.
#include "guard/Command.h"

#include <gtest/gtest.h>

#include "guard/tests/ShellReading.h"

#include <string>
#include <vector>

namespace {

using guard::CommandLine;
using os::System;

struct Quoting {
  System system;
  std::vector<std::string> words;
  const char* line;
};

class CommandTest : public testing::TestWithParam<Quoting> {};

TEST_P(CommandTest, QuotesOnlyWhatNeedsIt) {
  EXPECT_EQ(CommandLine(GetParam().system, GetParam().words), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Words, CommandTest,
    testing::Values(Quoting{System::kPosix, {"chmod", "o-w", "/srv/in"}, "chmod o-w /srv/in"},
                    Quoting{System::kPosix,
                            {"chown", "root:root", "/srv/my in"},
                            "chown root:root '/srv/my in'"},
                    Quoting{System::kPosix,
                            {"setfacl", "-x", "u:her", "/srv/it's"},
                            "setfacl -x u:her '/srv/it'\\''s'"},
                    Quoting{System::kWindows,
                            {"icacls", "N:\\", "/setowner", "*S-1-5-32-544"},
                            "icacls N:\\ /setowner *S-1-5-32-544"},
                    Quoting{System::kWindows,
                            {"icacls", "C:\\my jobs\\", "/remove:g", "*S-1-1-0"},
                            "icacls \"C:\\my jobs\\\\\" /remove:g *S-1-1-0"},
                    Quoting{System::kWindows,
                            {"icacls", "C:\\in", "/grant:r", "*S-1-5-18:(OI)(CI)F"},
                            "icacls C:\\in /grant:r \"*S-1-5-18:(OI)(CI)F\""}));

// The shell reads each line back into the words meant.
TEST(CommandTest, TheShellReadsEveryWordWhole) {
  if (os::ThisSystem() != System::kPosix) GTEST_SKIP() << "no POSIX shell here";
  const std::vector<std::string> words = {"setfacl", "-x", "u:her", "/srv/a b/it's $HOME `x`\\"};
  EXPECT_EQ(guard_test::WordsAsShReads(CommandLine(System::kPosix, words)), words);
}

// PowerShell's own rules: in single quotes nothing expands, and a single
// quote, or one of the typographic ones it reads alike, is written twice.
TEST(CommandTest, PowerShellReadsEachWordAsOneLiteral) {
  const struct {
    const char* word;
    const char* argument;
  } kWords[] = {
      {"C:\\in", "C:\\in"},
      {"C:\\Jobs\\$Scans", "'C:\\Jobs\\$Scans'"},
      {"C:\\a`b", "'C:\\a`b'"},
      {"C:\\it's", "'C:\\it''s'"},
      {"C:\\it\u2019s", "'C:\\it\u2019\u2019s'"},
      {"C:\\\u201Cq\u201D", "'C:\\\u201Cq\u201D'"},
      {"C:\\100%TEMP%", "'C:\\100%TEMP%'"},
      {"C:\\my jobs", "'C:\\my jobs'"},
      {"*S-1-5-18:(OI)(CI)F", "'*S-1-5-18:(OI)(CI)F'"},
      {"a;b&c|d@e#f{g}", "'a;b&c|d@e#f{g}'"},
  };
  for (const auto& w : kWords) EXPECT_EQ(guard::PowerShellArgument(w.word), w.argument) << w.word;
}

}  // namespace
