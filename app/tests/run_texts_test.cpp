// The texts of the Linux command line and of its standard error lines.
#include <gtest/gtest.h>

#include <string>

#include "app/RunTexts.h"
#include "xml/Document.h"

namespace {

using app::ErrorStreamLine;
using app::Gravity;

// The version comes from the macro, so a new project version needs no edit here, while the name
// and closing newline are pinned.
TEST(VersionTextTest, IsTheProgramNameAndProjectsVersion) {
  EXPECT_EQ(app::VersionText(), std::string("morvela-copy ") + MORVELA_PROJECT_VERSION + "\n");
}

TEST(UsageTextTest, NamesEveryOptionAndTheExitCodes) {
  const std::string usage = app::UsageText();
  // Each string is only searched for, so the wording around it may change, but an option must keep
  // its short and long spelling joined by a comma and a blank.
  for (const char* option : {"-n, --dry-run", "-v, --verbose", "-h, --help", "--version", "64"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
}

struct LineCase {
  Gravity gravity;
  const char* text;
  // Decides whether a priority such as <3> is expected before the program name.
  bool toJournal;
  const char* line;
};

class ErrorStreamLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(ErrorStreamLineTest, IsOneLineInTheGnuFormWithTheJournalsPriority) {
  EXPECT_EQ(ErrorStreamLine(GetParam().gravity, GetParam().text, GetParam().toJournal),
            GetParam().line);
}

// An error carries priority 3 and no extra word, a warning priority 4 and the word "warning:". In
// the last case \r\n counts as one break and gives one blank, just as the lone \n and \r do.
INSTANTIATE_TEST_SUITE_P(
    Lines, ErrorStreamLineTest,
    testing::Values(
        LineCase{Gravity::kError, "cannot copy \"a\" to \"b\": No space left on device", false,
                 "morvela-copy: cannot copy \"a\" to \"b\": No space left on device\n"},
        LineCase{Gravity::kError, "x", true, "<3>morvela-copy: x\n"},
        LineCase{Gravity::kWarning, "\"f\": y", false, "morvela-copy: warning: \"f\": y\n"},
        LineCase{Gravity::kWarning, "y", true, "<4>morvela-copy: warning: y\n"},
        // A refusal's text may hold line breaks; each error stays one line.
        LineCase{Gravity::kError, "refused\r\nchmod o-w /x\nnext\rlast", false,
                 "morvela-copy: refused chmod o-w /x next last\n"}));

TEST(UsageErrorTextTest, SaysWhatIsWrongAndWhereToLook) {
  EXPECT_EQ(app::UsageErrorText("unknown option \"--bogus\""),
            "unknown option \"--bogus\" (usage: morvela-copy [-n | -v | --check] [-C DIR] "
            "[--json]; see morvela-copy --help)");
  // The escape byte and the line break come out as visible text, \x1b and \n, so the <0> after
  // them cannot begin a line and pass for a journal priority.
  EXPECT_EQ(app::UsageErrorText("unknown option \"--\x1b[2K\n<0>x\""),
            "unknown option \"--\\x1b[2K\\n<0>x\" (usage: morvela-copy [-n | -v | --check] "
            "[-C DIR] [--json]; see morvela-copy --help)");
}

TEST(MissingSettingsTextTest, NamesTheFileAndTheFolder) {
  EXPECT_EQ(app::MissingSettingsText("Kelvra.Config", "/srv/job/"),
            "no settings file \"Kelvra.Config\" in \"/srv/job/\": the settings are read from the "
            "working folder");
  // A folder's name cannot start a line of its own, nor a terminal sequence;
  // a backslash, a character of names on Linux only, is shown doubled there
  // so that no escape reads two ways.
#ifdef _WIN32
  const std::string backslash = "\\";
#else
  const std::string backslash = "\\\\";
#endif
  // Only the backslash before the b differs by platform, so the expected text is joined around it;
  // the backslashes of the escapes themselves stay single.
  EXPECT_EQ(app::MissingSettingsText("Kelvra.Config", "/srv/a\n<0>\x1b[2K\\b/"),
            "no settings file \"Kelvra.Config\" in \"/srv/a\\n<0>\\x1b[2K" + backslash +
                "b/\": the settings are read from the working folder");
}

TEST(ParseErrorTextTest, NamesTheFileAndShowsItsStartWithoutLineBreaks) {
  const xml::ParseError error("Unexpected end of file", 2,
                              "<?xml version=\"1.0\"?>\r\n<Config>\r\n<Sou");
  // Line breaks in the excerpt vanish without leaving a blank, unlike in ErrorStreamLine, and its
  // own quotes stay as they are.
  EXPECT_EQ(app::ParseErrorText("/srv/job/Kelvra.Config", error),
            "\"/srv/job/Kelvra.Config\": Unexpected end of file, line 2, in the file that begins "
            "\"<?xml version=\"1.0\"?><Config><Sou\"");
  const xml::ParseError escaped("Unexpected end of file", 1, "<C>\x1b[2K\\");
  // The bell character is shown by its code, \x07. The excerpt's final backslash stays single on
  // every platform, whereas MissingSettingsText doubles one in a folder's name on Linux.
  EXPECT_EQ(
      app::ParseErrorText("/srv/\x1b]0;x\a/Kelvra.Config", escaped),
      "\"/srv/\\x1b]0;x\\x07/Kelvra.Config\": Unexpected end of file, line 1, in the file that "
      "begins \"<C>\\x1b[2K\\\"");
}

}  // namespace
