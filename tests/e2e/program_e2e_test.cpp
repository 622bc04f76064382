// Runs the real program in fresh temporary folders and checks what a
// scheduler sees: standard error, the exit code, and the files copied.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/Scene.h"

namespace {

namespace fs = std::filesystem;
using e2e::ConfigFile;
using e2e::Parts;
using testing::Eq;
using testing::MatchesRegex;
using testing_fs::ReadFile;

// One row of the tables below. The test writes the configuration, starts the program with args,
// then compares all the other fields with what came out, so a row for a refused run lists an empty
// target folder as well as the error.
struct ProgramCase {
  const char* name;
  std::vector<std::string> args;
  e2e::ConfigWriter config;  // empty: no configuration file in the working folder
  // MatchesRegex and Eq both take the whole text, so one unexpected extra line on standard error
  // fails the case.
  testing::Matcher<std::string> standardError;
  int exitCode;
  std::vector<std::string> inTarget;  // the target folder afterwards, sorted
};

// Test names and failure reports show the case by its name.
void PrintTo(const ProgramCase& c, std::ostream* out) {
  *out << c.name;
}

// Serves both the table cases (TEST_P) and the single tests (TEST_F). The latter have no
// parameter, so GetParam() may be called only in a TEST_P body.
class ProgramTest : public testing::TestWithParam<ProgramCase> {
 protected:
  void SetUp() override {
    scene_.PutSourcesOfThreeAges();
    // Dated before b.txt and kept out by the mask alone. If the mask let it in, it would take an
    // early position and push b.txt from position 1 to 2, and the cases that expect b.txt and
    // c.txt would fail.
    e2e::WriteFileAt(scene_.In() / "z.log", "not matched", 900000000);
  }

  // GoogleTest builds a new fixture object for each test, so no case sees the files another one
  // copied.
  e2e::Scene scene_;
};

TEST_P(ProgramTest, ReportsThroughStandardErrorAndExitCode) {
  const ProgramCase& c = GetParam();
  // A row with nullptr leaves the writer empty, and calling an empty one would throw. Skipping it
  // is also what leaves the working folder without a settings file.
  if (c.config) scene_.PutConfig(c.config);
  const e2e::ChildOutcome run = scene_.Run(c.args);
  EXPECT_THAT(run.standardError, c.standardError);
  EXPECT_EQ(run.standardOutput, "");
  EXPECT_EQ(run.exitCode, c.exitCode);
  EXPECT_EQ(scene_.TargetNames(), c.inTarget);
}

// The lines the report writes, as patterns: a path is any text in
// quotation marks that ends in the folder and name given.
std::string CannotCopy(const std::string& name, const std::string& targetFolder,
                       const std::string& reason) {
  // Both names go into the pattern as they are, so callers escape the dots: "b\\.txt", not
  // "b.txt". The name is used twice because a copy keeps the name of its source. [^\"]* cannot run
  // past the closing quotation mark, which keeps each path within its own quotes.
  return "morvela-copy: cannot copy \"[^\"]*/in/" + name + "\" to \"[^\"]*/" + targetFolder + "/" +
         name + "\": " + reason + "\n";
}
std::string CannotRead(const std::string& folder, const std::string& reason) {
  // The program shows the folder with a slash at its end even when the path is a file:
  // "in/a\\.txt" as the argument matches a path ending in /in/a.txt/.
  return "morvela-copy: cannot read the source folder \"[^\"]*/" + folder + "/\": " + reason + "\n";
}
// Said once, before the copies that failed for it.
const std::string kTargetMissingLine =
    "morvela-copy: the target folder \"[^\"]*/missing/\" cannot be read: No such file or "
    "directory\n";
// A pattern, not plain text: it is joined to the range error's line inside MatchesRegex, and it
// comes second because the program prints the error first.
const std::string kNoSettingsFile =
    "morvela-copy: no settings file \"Kelvra\\.Config\" in \"[^\"]*/work/\": the settings are "
    "read from the working folder\n";
// The reason in front is left open, but [^\n]+ holds it to one line. Brackets, bars and
// parentheses are escaped because the usage text is full of regex signs. The UnknownOption case
// checks one such line word for word.
const std::string kUsageError =
    "morvela-copy: [^\n]+ \\(usage: morvela-copy \\[-n \\| -v \\| --check\\] \\[-C DIR\\] "
    "\\[--json\\]; see morvela-copy --help\\)\n";

// A target folder that is not there, beside the real one.
void TargetMissing(ConfigFile& config) {
  // parent_path() cuts at the last slash, so the folder must be set without one at its end: /s/out
  // gives /s/missing, while /s/out/ would give /s/out/missing.
  config.targetFolder = (fs::path(config.targetFolder).parent_path() / "missing").string();
}

// Ends with both elements still open, so the reader must fail before it has any position.
const std::string kMalformedText = settings_test::kDeclaration + "<Config><Source>";
const e2e::ConfigWriter kMalformed = e2e::Bytes([](const std::string&) { return kMalformedText; });
// Reading stops at the second item: the first position is kept, the error shown.
const e2e::ConfigWriter kBadSecondItem = Parts([](ConfigFile& config) {
  config.items = "<Item>1</Item><Item><x/></Item>";
  // Adds a failed copy (exit code 2 alone) to the error shown (1), so the case can tell which of
  // the two decides the exit code.
  TargetMissing(config);
});
// A source folder that is not there, beside the real one.
void SourceMissing(ConfigFile& config) {
  config.sourceFolder = (fs::path(config.sourceFolder).parent_path() / "missing").string();
}

// Changes nothing: the scene's own settings ask for positions 1 and 2, which are b.txt and c.txt,
// and leave existing targets alone.
const e2e::ConfigWriter kSuccess = Parts([](ConfigFile&) {});
const e2e::ConfigWriter kSourceMissing = Parts(SourceMissing);
// a.txt exists, so the system answers "Not a directory" here and not "No such file or directory".
const e2e::ConfigWriter kSourceIsAFile = Parts([](ConfigFile& config) {
  config.sourceFolder = (fs::path(config.sourceFolder) / "a.txt").string();
});
const e2e::ConfigWriter kNothingMatches = Parts([](ConfigFile& config) { config.mask = "*.doc"; });
const e2e::ConfigWriter kBadItemAndSourceMissing = Parts([](ConfigFile& config) {
  config.items = "<Item>1</Item><Item><x/></Item>";
  SourceMissing(config);
});
const e2e::ConfigWriter kTargetMissing = Parts(TargetMissing);
// Position 1 is valid and comes first, yet the case expects an empty target: the negative position
// must stop the job before its first copy.
const e2e::ConfigWriter kNegative =
    Parts([](ConfigFile& config) { config.items = "<Item>1</Item><Item>-2</Item>"; });
// The three matching files stand at 0 to 2, so 3 is the first position past the end and 45 lies
// far beyond it.
const e2e::ConfigWriter kBeyond =
    Parts([](ConfigFile& config) { config.items = "<Item>3</Item><Item>45</Item>"; });
// The source folder is the working folder; the mask leads to the files.
const e2e::ConfigWriter kMaskWithFolderPart = Parts([](ConfigFile& config) {
  // From work, the mask ..\in\*.txt climbs to the parent and down into in. The copies must still
  // land under their bare names, without the folder part.
  config.sourceFolder = (fs::path(config.sourceFolder).parent_path() / "work").string();
  config.mask = "..\\in\\*.txt";
});
// Only the number of lines is fixed here, not the reader's wording.
const std::string kParseErrorLine = "[^\n]+\n";

// The rows settle the exit codes and their order: an error shown gives 1 and wins over a failed
// copy (2) and an unreadable source (3). Skipped positions and a mask that matches nothing still
// give 0. Row names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    JobMode, ProgramTest,
    testing::Values(
        ProgramCase{"NoConfiguration",
                    {},
                    nullptr,
                    MatchesRegex("morvela-copy: Range check error\\.\n" + kNoSettingsFile),
                    1,
                    {}},
        ProgramCase{"MalformedShowsParseErrorThenRangeError",
                    {},
                    kMalformed,
                    MatchesRegex(kParseErrorLine + "morvela-copy: Range check error\\.\n"),
                    1,
                    {}},
        ProgramCase{"NegativePositionCopiesNothing",
                    {},
                    kNegative,
                    Eq("morvela-copy: List index out of bounds (-2)\n"),
                    1,
                    {}},
        ProgramCase{"CopiesTheFilesAtThePositions", {}, kSuccess, Eq(""), 0, {"b.txt", "c.txt"}},
        ProgramCase{"PositionsBeyondTheFilesAreSkipped", {}, kBeyond, Eq(""), 0, {}},
        ProgramCase{"AMaskWithAFolderPartCopiesWhatItListed",
                    {},
                    kMaskWithFolderPart,
                    Eq(""),
                    0,
                    {"b.txt", "c.txt"}},
        ProgramCase{"FailedCopiesGiveExitCode2",
                    {},
                    kTargetMissing,
                    MatchesRegex(kTargetMissingLine +
                                 CannotCopy("b\\.txt", "missing", "No such file or directory") +
                                 CannotCopy("c\\.txt", "missing", "No such file or directory")),
                    2,
                    {}},
        // A dead job and a quiet one differ: the dead one names its folder.
        ProgramCase{"MissingSourceFolderGivesExitCode3",
                    {},
                    kSourceMissing,
                    MatchesRegex(CannotRead("missing", "No such file or directory")),
                    3,
                    {}},
        ProgramCase{"FileForSourceFolderGivesExitCode3",
                    {},
                    kSourceIsAFile,
                    MatchesRegex(CannotRead("in/a\\.txt", "Not a directory")),
                    3,
                    {}},
        ProgramCase{"NothingMatchingGivesExitCode0", {}, kNothingMatches, Eq(""), 0, {}},
        ProgramCase{"AnErrorShownWinsOverAnUnreadableSource",
                    {},
                    kBadItemAndSourceMissing,
                    MatchesRegex("morvela-copy: Element does not contain a single text node\\.\n" +
                                 CannotRead("missing", "No such file or directory")),
                    1,
                    {}},
        ProgramCase{"AnErrorShownWinsOverAFailedCopy",
                    {},
                    kBadSecondItem,
                    MatchesRegex("morvela-copy: Element does not contain a single text node\\.\n" +
                                 kTargetMissingLine +
                                 CannotCopy("b\\.txt", "missing", "No such file or directory")),
                    1,
                    {}}),
    [](const testing::TestParamInfo<ProgramCase>& info) { return std::string(info.param.name); });

// "/c" asks for the dialog Linux does not have, reading nothing first; any
// other command line the program does not take is a usage error, with
// nothing read and nothing copied (a malformed file would say if it were read).
INSTANTIATE_TEST_SUITE_P(
    RunMode, ProgramTest,
    testing::Values(
        ProgramCase{"SlashC",
                    {"/c"},
                    nullptr,
                    Eq("morvela-copy: The settings dialog needs Windows.\n"),
                    1,
                    {}},
        ProgramCase{"SlashUpperC",
                    {"/C"},
                    nullptr,
                    Eq("morvela-copy: The settings dialog needs Windows.\n"),
                    1,
                    {}},
        ProgramCase{"SlashCWithMalformedConfiguration",
                    {"/c"},
                    kMalformed,
                    Eq("morvela-copy: The settings dialog needs Windows.\n"),
                    1,
                    {}},
        ProgramCase{"SlashCThenX", {"/c x"}, kMalformed, MatchesRegex(kUsageError), 64, {}},
        ProgramCase{"SlashCAndXApart", {"/c", "x"}, kMalformed, MatchesRegex(kUsageError), 64, {}},
        ProgramCase{"SlashCAndEmpty", {"/c", ""}, kMalformed, MatchesRegex(kUsageError), 64, {}},
        ProgramCase{"SlashCBlank", {"/c "}, kMalformed, MatchesRegex(kUsageError), 64, {}},
        ProgramCase{"QuotedSlashC", {"\"/c\""}, kMalformed, MatchesRegex(kUsageError), 64, {}},
        ProgramCase{"DashC", {"-c"}, kMalformed, MatchesRegex(kUsageError), 64, {}},
        ProgramCase{"SlashCTwice", {"/c", "/c"}, kMalformed, MatchesRegex(kUsageError), 64, {}},
        ProgramCase{"UnknownOption",
                    {"--bogus"},
                    kSuccess,
                    Eq("morvela-copy: unknown option \"--bogus\" (usage: morvela-copy [-n | -v | "
                       "--check] [-C DIR] [--json]; see morvela-copy --help)\n"),
                    64,
                    {}},
        ProgramCase{"AnArgument", {"x"}, kSuccess, MatchesRegex(kUsageError), 64, {}},
        ProgramCase{"JsonAlone", {"--json"}, kSuccess, MatchesRegex(kUsageError), 64, {}},
        ProgramCase{"AmbiguousPrefix", {"--ver"}, kSuccess, MatchesRegex(kUsageError), 64, {}}),
    [](const testing::TestParamInfo<ProgramCase>& info) { return std::string(info.param.name); });

// Position 2 (c.txt) is listed before 1 on purpose: the failing copy has to come first, or b.txt's
// arrival would prove nothing.
TEST_F(ProgramTest, OneCopyFailingDoesNotStopTheNext) {
  // A folder where c.txt should land makes that copy fail; b.txt still arrives.
  scene_.PutConfig("allways", "<Item>2</Item><Item>1</Item>");
  fs::create_directory(scene_.Out() / "c.txt");
  const e2e::ChildOutcome run = scene_.Run();
  EXPECT_THAT(run.standardError, MatchesRegex(CannotCopy(
                                     "c\\.txt", "out", "a folder stands under the target's name")));
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(ReadFile(scene_.Out() / "b.txt"), "middle");
  EXPECT_TRUE(fs::is_directory(scene_.Out() / "c.txt"));
}

TEST_F(ProgramTest, ModeNoLeavesAnExistingTargetAndSucceeds) {
  scene_.PutConfig(kSuccess);
  // Older than the source's b.txt, so the target is kept because of the mode and not because it is
  // newer.
  e2e::WriteFileAt(scene_.Out() / "b.txt", "kept", 900000000);
  const e2e::ChildOutcome run = scene_.Run();
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(ReadFile(scene_.Out() / "b.txt"), "kept");
  EXPECT_EQ(ReadFile(scene_.Out() / "c.txt"), "newest");
}

TEST_F(ProgramTest, ReadsTheConfigurationOfTheWorkingFolderOnly) {
  scene_.PutConfig(kSuccess);
  fs::create_directory(scene_.Root() / "elsewhere");
  // PutConfig writes into the working folder, so the valid file is moved out afterwards. A program
  // that found it in the sibling folder would copy files and exit with 0.
  fs::rename(scene_.Work() / "Kelvra.Config", scene_.Root() / "elsewhere" / "Kelvra.Config");
  const e2e::ChildOutcome run = scene_.Run();
  EXPECT_THAT(run.standardError,
              MatchesRegex("morvela-copy: Range check error\\.\n" + kNoSettingsFile));
  EXPECT_EQ(run.exitCode, 1);
}

}  // namespace
