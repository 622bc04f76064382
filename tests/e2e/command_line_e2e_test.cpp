// The Linux program's command line and what it says: --help, --version, the
// dry run and the verbose run in a folder whose settings would replace every
// target, the journal's priorities, the settings warnings, and the silence
// of a run where everything succeeds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/Scene.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::MatchesRegex;
using testing_fs::ReadFile;

// Drives the real program as a child process in a fresh scene per test and compares its output,
// its exit code and the files it leaves. SetUp() writes sources, settings and one old target
// first. A test may then rewrite the settings before it calls Run(), and the checks read the
// target folder afterwards. JournalTest builds on this fixture and adds an environment variable,
// while the settings warnings use scenes of their own because they start from other settings.
class CommandLineTest : public testing::Test {
 protected:
  // Settings that replace every target ("allways"), and targets to replace.
  void SetUp() override {
    scene_.PutSourcesOfThreeAges();
    scene_.PutConfig("allways", "<Item>1</Item><Item>2</Item><Item>7</Item>");
    // This target is older than its source and the only one present, so position 1 has something
    // to replace, position 2 (c.txt) has a free name, and position 7 lies beyond the three
    // sources.
    e2e::WriteFileAt(scene_.Out() / "b.txt", "old b", 900000000);
  }

  // Catches both ways a run could have copied: c.txt would appear as a second name, and a replaced
  // b.txt would read "middle". It holds only while the test itself adds nothing to the target
  // folder.
  void ExpectTargetsUnchanged() const {
    EXPECT_EQ(scene_.TargetNames(), std::vector<std::string>{"b.txt"});
    EXPECT_EQ(ReadFile(scene_.Out() / "b.txt"), "old b");
  }

  e2e::Scene scene_;
};

TEST_F(CommandLineTest, HelpPrintsTheUsageAndDoesNothingElse) {
  // Both spellings share one scene, which works because neither may change it; a copy made by the
  // first would also fail the check after the second.
  for (const char* option : {"-h", "--help"}) {
    const e2e::ChildOutcome run = scene_.Run({option});
    EXPECT_THAT(run.standardOutput, testing::StartsWith("Usage: morvela-copy [OPTION]...\n"));
    EXPECT_THAT(run.standardOutput, HasSubstr("-n, --dry-run"));
    EXPECT_EQ(run.standardError, "");
    EXPECT_EQ(run.exitCode, 0);
    ExpectTargetsUnchanged();
  }
}

TEST_F(CommandLineTest, VersionPrintsTheProjectsVersion) {
  const e2e::ChildOutcome run = scene_.Run({"--version"});
  EXPECT_EQ(run.standardOutput, std::string("morvela-copy ") + MORVELA_PROJECT_VERSION + "\n");
  EXPECT_EQ(run.standardError, "");
  EXPECT_EQ(run.exitCode, 0);
  ExpectTargetsUnchanged();
}

TEST_F(CommandLineTest, DryRunPrintsThePlanAndTouchesNothing) {
  for (const char* option : {"-n", "--dry-run"}) {
    const e2e::ChildOutcome run = scene_.Run({option});
    const std::string in = scene_.In().string();
    const std::string out = scene_.Out().string();
    // The whole text is compared, so the order of the lines is fixed too. Positions count from 0
    // in the list sorted oldest first: 1 is b.txt, 2 is c.txt, and 7 is skipped because the list
    // ends at 2.
    EXPECT_EQ(run.standardOutput, "settings file: \"" + (scene_.Work() / "Kelvra.Config").string() +
                                      "\"\n"
                                      "source folder: \"" +
                                      in +
                                      "/\"\n"
                                      "mask: \"*.txt\"\n"
                                      "target folder: \"" +
                                      out +
                                      "/\"\n"
                                      "overwrite: \"allways\": every target is replaced\n"
                                      "positions: 1 2 7\n"
                                      "listed: \"" +
                                      in +
                                      "/\": 3 files match\n"
                                      "the files the positions reach, oldest first:\n"
                                      "  0  2001-09-09 01:46:40.000 UTC  a.txt\n"
                                      "  1  2004-11-09 11:33:20.000 UTC  b.txt\n"
                                      "  2  2008-01-10 21:20:00.000 UTC  c.txt\n"
                                      "position 1: b.txt: replace: \"allways\"\n"
                                      "position 2: c.txt: copy: no target\n"
                                      "position 7: skipped: beyond the listing\n");
    EXPECT_EQ(run.standardError, "");
    EXPECT_EQ(run.exitCode, 0);
    ExpectTargetsUnchanged();
  }
}

// What can be known without copying gives the real run's exit code.
TEST_F(CommandLineTest, DryRunGivesTheExitCodesARunWould) {
  scene_.PutConfig(e2e::Parts([](e2e::ConfigFile& config) {
    // The parent of the source folder is the scene's root, so the path becomes a sibling of "in"
    // that was never created.
    config.sourceFolder = (fs::path(config.sourceFolder).parent_path() / "missing").string();
  }));
  e2e::ChildOutcome run = scene_.Run({"-n"});
  EXPECT_THAT(run.standardOutput,
              HasSubstr("/missing/\" cannot be read: No such file or directory\n"));
  // An unreadable source folder has an exit code of its own, apart from the 2 for copies that
  // failed.
  EXPECT_EQ(run.exitCode, 3);
  // With no settings file the source folder is empty. The plan is still printed up to there, then
  // the error goes to standard error and the exit code is 1.
  fs::remove(scene_.Work() / "Kelvra.Config");
  run = scene_.Run({"--dry-run"});
  EXPECT_THAT(run.standardOutput, HasSubstr("source folder: \"\"\n"));
  EXPECT_THAT(run.standardError, testing::StartsWith("morvela-copy: Range check error.\n"));
  EXPECT_EQ(run.exitCode, 1);
  ExpectTargetsUnchanged();
}

TEST_F(CommandLineTest, VerboseRunsAndSaysWhatEachPositionCameTo) {
  // A folder under the name c.txt makes position 2 fail after position 1 has succeeded, so one run
  // shows a copy, a failure and a skip.
  fs::create_directory(scene_.Out() / "c.txt");
  const e2e::ChildOutcome run = scene_.Run({"--verbose"});
  const std::string out = scene_.Out().string();
  EXPECT_EQ(run.standardOutput,
            "listed: \"" + scene_.In().string() +
                "/\": 3 files match\n"
                "position 1: b.txt: replace: \"allways\": copied to \"" +
                out +
                "/b.txt\"\n"
                "position 2: c.txt: cannot copy: a folder stands under the target's name\n"
                "position 7: skipped: beyond the listing\n");
  // MatchesRegex has to match the whole text and [^\n]* cannot cross a line end, so this also
  // proves that the failure is reported in a single line.
  EXPECT_THAT(
      run.standardError,
      MatchesRegex("morvela-copy: cannot copy [^\n]*: a folder stands under the target's name\n"));
  // One failed copy is enough for exit code 2, even though b.txt was replaced.
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(ReadFile(scene_.Out() / "b.txt"), "middle");
}

// The settings still hold position 7, so a position beyond the listing counts as success here: it
// gives neither a message nor a failing exit code.
TEST_F(CommandLineTest, ARunWhereEverythingSucceedsPrintsNothing) {
  const e2e::ChildOutcome run = scene_.Run();
  EXPECT_EQ(run.standardOutput, "");
  EXPECT_EQ(run.standardError, "");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(ReadFile(scene_.Out() / "b.txt"), "middle");
}

// Under systemd, standard error is the journal's stream when JOURNAL_STREAM
// names its device and inode: errors carry priority 3, warnings 4. A
// JOURNAL_STREAM that names another stream adds nothing.
class JournalTest : public CommandLineTest {
 protected:
  // The variable is set in the test process itself and would otherwise stay for later tests in the
  // same process.
  void TearDown() override { ::unsetenv("JOURNAL_STREAM"); }

  // Works only while Run() sends the child's standard error to this same existing stderr.txt,
  // because the device and inode are read before the child starts.
  e2e::ChildOutcome RunWithJournalStream(bool matching) {
    const fs::path errors = scene_.Root() / "stderr.txt";
    testing_fs::WriteFile(errors, "");
    struct stat status {};
    // An ASSERT_ macro cannot stand here, since it returns without a value and this method has to
    // return an outcome.
    EXPECT_EQ(::stat(errors.c_str(), &status), 0);
    // The form is device:inode in decimal. For device 40 and inode 700 a match gives "40:700" and
    // a mismatch "40:701", so the inode alone makes the difference.
    const std::string stream =
        std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino + (matching ? 0 : 1));
    ::setenv("JOURNAL_STREAM", stream.c_str(), 1);
    return scene_.Run();
  }
};

TEST_F(JournalTest, LinesCarryTheJournalsPriority) {
  // Two mistakes in one file bring out both priorities: the unknown keyword is a warning, the
  // missing target folder and the copies into it are errors.
  scene_.PutConfig(e2e::Parts([](e2e::ConfigFile& config) {
    config.overwrite = "always";
    config.targetFolder = (fs::path(config.targetFolder).parent_path() / "missing").string();
  }));
  const e2e::ChildOutcome run = RunWithJournalStream(true);
  EXPECT_THAT(run.standardError,
              MatchesRegex("<4>morvela-copy: warning: [^\n]*\"always\" is no keyword[^\n]*\n"
                           "<3>morvela-copy: the target folder [^\n]*/missing/\" cannot be "
                           "read: No such file or directory\n"
                           "<3>morvela-copy: cannot copy [^\n]*/b\\.txt\": No such file or "
                           "directory\n"
                           "<3>morvela-copy: cannot copy [^\n]*/c\\.txt\": No such file or "
                           "directory\n"));
  // A missing target folder shows as failed copies, 2, unlike the 3 for a missing source folder.
  EXPECT_EQ(run.exitCode, 2);
}

TEST_F(JournalTest, AnErrorShownCarriesPriority3) {
  // A negative position ends in an error, where one past the end, such as 7, is skipped.
  scene_.PutConfig(e2e::Parts([](e2e::ConfigFile& config) { config.items = "<Item>-2</Item>"; }));
  EXPECT_EQ(RunWithJournalStream(true).standardError,
            "<3>morvela-copy: List index out of bounds (-2)\n");
}

TEST_F(JournalTest, AnotherStreamGetsNoPriorities) {
  // The same settings as in the test before, so the missing prefix can come only from the stream
  // that does not match.
  scene_.PutConfig(e2e::Parts([](e2e::ConfigFile& config) { config.items = "<Item>-2</Item>"; }));
  EXPECT_EQ(RunWithJournalStream(false).standardError,
            "morvela-copy: List index out of bounds (-2)\n");
}

// Hand-written settings that probably meant otherwise: one warning each,
// naming the file and the element, and the job does what it always did.
struct SlipCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table must not capture anything.
  void (*change)(e2e::ConfigFile&);
  const char* warning;  // after the file's path
  // Everything expected in the target folder after the run, sorted, including the b.txt that the
  // test puts there beforehand.
  std::vector<std::string> inTarget;
};

// GoogleTest finds this through the namespace of SlipCase, so it must stay beside it; failures
// then show the case's name instead of raw bytes.
void PrintTo(const SlipCase& c, std::ostream* out) {
  *out << c.name;
}

class SettingsSlipTest : public testing::TestWithParam<SlipCase> {
 protected:
  e2e::Scene scene_;
};

TEST_P(SettingsSlipTest, IsWarnedAboutAndReadAsBefore) {
  scene_.PutSourcesOfThreeAges();
  scene_.PutConfig(e2e::Parts(GetParam().change));
  // Older than its source, so a run that took "always" for the replacing keyword would overwrite
  // it and fail the check for "old b".
  e2e::WriteFileAt(scene_.Out() / "b.txt", "old b", 900000000);
  const e2e::ChildOutcome run = scene_.Run();
  // An exact comparison, so a second warning or any error fails the case as well.
  EXPECT_EQ(run.standardError, "morvela-copy: warning: \"" +
                                   (scene_.Work() / "Kelvra.Config").string() +
                                   "\": " + GetParam().warning + "\n");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(scene_.TargetNames(), GetParam().inTarget);
  EXPECT_EQ(ReadFile(scene_.Out() / "b.txt"), "old b");
  // The dry run says the same.
  EXPECT_EQ(scene_.Run({"-n"}).standardError, run.standardError);
}

// The expected names show how the settings were read. "always" read as "no" keeps b.txt and still
// copies c.txt; the ignored Positions element copies nothing, where an accepted one would have
// brought a.txt; "one" read as 0 copies a.txt, the oldest.
INSTANTIATE_TEST_SUITE_P(
    Slips, SettingsSlipTest,
    testing::Values(
        SlipCase{"AlwaysWithOneL",
                 [](e2e::ConfigFile& c) { c.overwrite = "always"; },
                 "Config/Options/Overwrite \"always\" is no keyword and is read as \"no\" (the "
                 "keyword for replacing is \"allways\")",
                 {"b.txt", "c.txt"}},
        SlipCase{"PositionsForPosition",
                 [](e2e::ConfigFile& c) {
                   // The proper list is emptied so that the misnamed element holds the only
                   // position in the file.
                   c.items = "";
                   c.inOptions = "<Positions><Item>0</Item></Positions>";
                 },
                 "Config/Options/Positions is no element of the settings and is ignored (the "
                 "names there are Overwrite and Position)",
                 {"b.txt"}},
        SlipCase{"ItemThatIsNoNumber",
                 [](e2e::ConfigFile& c) { c.items = "<Item>one</Item>"; },
                 "item 1 of Config/Options/Position, \"one\", is no 32-bit integer and is read as "
                 "position 0",
                 {"a.txt", "b.txt"}}));

// Without a target folder the copies go into the working folder.
TEST(NoTargetTest, IsWarnedAboutAndCopiesIntoTheWorkingFolder) {
  e2e::Scene scene;
  scene.PutSourcesOfThreeAges();
  scene.PutConfig(e2e::Bytes([](const std::string& text) {
    const std::size_t from = text.find("<Target>");
    // Adding the tag's length moves the end past the closing tag. With "<Target>x</Target>" at 40,
    // the closing tag starts at 49 and the cut runs from 40 up to 58. Both tags must be in the
    // text, since npos plus a length would wrap round to a small offset.
    const std::size_t to = text.find("</Target>") + std::string("</Target>").size();
    return text.substr(0, from) + text.substr(to);
  }));
  const e2e::ChildOutcome run = scene.Run();
  EXPECT_EQ(run.standardError, "morvela-copy: warning: \"" +
                                   (scene.Work() / "Kelvra.Config").string() +
                                   "\": there is no Config/Target/Folder: the copies go into the "
                                   "working folder \"" +
                                   scene.Work().string() + "/\"\n");
  // The missing folder is only a warning, so the run still counts as a success.
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(ReadFile(scene.Work() / "b.txt"), "middle");
  EXPECT_EQ(ReadFile(scene.Work() / "c.txt"), "newest");
}

}  // namespace
