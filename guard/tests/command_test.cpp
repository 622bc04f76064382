// The advised commands as the shell, a command prompt and PowerShell read
// them: each word whole. On a POSIX host the shell itself reads them back.
#include "guard/Command.h"

#include <gtest/gtest.h>

#include <cstdio>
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
  const std::string line = CommandLine(System::kPosix, words);
  std::string command = "set -- " + line + "; printf '%s\\n' \"$@\"";
  std::string quoted = "'";
  for (const char c : command) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  FILE* shell = ::popen(("sh -c " + quoted + "'").c_str(), "r");
  ASSERT_NE(shell, nullptr);
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, shell) != nullptr) output += buffer;
  ASSERT_EQ(::pclose(shell), 0);
  std::string expected;
  for (const std::string& word : words) expected += word + "\n";
  EXPECT_EQ(output, expected);
}

}  // namespace
