#include <gtest/gtest.h>

#include <string>

#include "app/ArgumentText.h"

namespace {

using app::ArgumentText;
using app::ChooseRunMode;
using app::CutProgramName;
using app::RunMode;

struct CutCase {
  const char* commandLine;
  const char* argumentText;
};

class CutProgramNameTest : public testing::TestWithParam<CutCase> {};

TEST_P(CutProgramNameTest, LeavesTheArgumentText) {
  EXPECT_EQ(CutProgramName(GetParam().commandLine), GetParam().argumentText);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CutProgramNameTest,
    testing::Values(
        CutCase{"", ""}, CutCase{"prog", ""}, CutCase{"prog /c", "/c"},
        CutCase{"prog.exe   /c", "/c"}, CutCase{"prog\t\t/c", "/c"}, CutCase{"prog \t /c", "/c"},
        CutCase{"  \tprog /c", "/c"}, CutCase{"prog /c  ", "/c  "}, CutCase{"prog /c\t", "/c\t"},
        CutCase{"prog  ", ""}, CutCase{"prog /c x", "/c x"}, CutCase{"prog /c /c", "/c /c"},
        CutCase{"prog \"/c\"", "\"/c\""}, CutCase{"prog -c", "-c"},
        // Quoted names may hold blanks; the closing quotation mark goes with them.
        CutCase{"\"C:\\Program Files\\Morvela\\MorvelaCopy.exe\" /c", "/c"},
        CutCase{"\"C:\\a b\\prog.exe\"/c", "/c"}, CutCase{"\"prog\" \"/c\"", "\"/c\""},
        CutCase{"\"\" /c", "/c"}, CutCase{"\"prog", ""}, CutCase{"\"prog /c", ""},
        // A tab ends a quoted name too; what follows it is the argument text.
        CutCase{"\"prog\t/c", "/c"}, CutCase{"\"pr og\t \"/c", "\"/c"},
        // An unquoted name ends only at a blank or tab, quotation marks and all.
        CutCase{"prog\"/c", ""}, CutCase{"prog\" /c", "/c"}, CutCase{"pro\"g x\" /c", "x\" /c"},
        // Only one closing quotation mark is removed.
        CutCase{"\"prog\"\"/c", "\"/c"}));

TEST(ArgumentTextTest, CutsOnlyACommandLineThatStartsWithTheProgramName) {
  EXPECT_EQ(ArgumentText(os::CommandLine{"prog /c", true, {}}), "/c");
  EXPECT_EQ(ArgumentText(os::CommandLine{"prog /c", false, {}}), "prog /c");
  EXPECT_EQ(ArgumentText(os::CommandLine{"/c", false, {}}), "/c");
  EXPECT_EQ(ArgumentText(os::CommandLine{"", false, {}}), "");
}

struct ModeCase {
  const char* argumentText;
  RunMode mode;
};

class ChooseRunModeTest : public testing::TestWithParam<ModeCase> {};

TEST_P(ChooseRunModeTest, SettingsOnlyForSlashCInAnyCase) {
  EXPECT_EQ(ChooseRunMode(GetParam().argumentText), GetParam().mode)
      << '"' << GetParam().argumentText << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseRunModeTest,
    testing::Values(ModeCase{"/c", RunMode::Settings}, ModeCase{"/C", RunMode::Settings},
                    ModeCase{"", RunMode::Job}, ModeCase{"/c ", RunMode::Job},
                    ModeCase{" /c", RunMode::Job}, ModeCase{"/c\t", RunMode::Job},
                    ModeCase{"-c", RunMode::Job}, ModeCase{"/c x", RunMode::Job},
                    ModeCase{"\"/c\"", RunMode::Job}, ModeCase{"/c /c", RunMode::Job},
                    ModeCase{"/cc", RunMode::Job}, ModeCase{"/", RunMode::Job},
                    ModeCase{"c", RunMode::Job}, ModeCase{"/x", RunMode::Job}));

TEST(ProcessCommandLineTest, NamesWhereTheProgramNameStands) {
  const char* argv[] = {"morvela-copy", "/c", "x  y", nullptr};
  const os::CommandLine commandLine = os::ProcessCommandLine(3, argv);
#ifdef _WIN32
  // Windows hands over its own command line, this test program's name first,
  // whatever argv says.
  EXPECT_TRUE(commandLine.startsWithProgramName);
  const std::string text = commandLine.text;
  const std::string programName = text.substr(0, text.size() - CutProgramName(text).size());
  EXPECT_NE(programName.find("argument_text_test"), std::string::npos) << text;
#else
  // Elsewhere the arguments joined by single blanks are the argument text.
  EXPECT_FALSE(commandLine.startsWithProgramName);
  EXPECT_EQ(commandLine.text, "/c x  y");
  EXPECT_EQ(os::ProcessCommandLine(1, argv).text, "");
#endif
}

}  // namespace
