// The run's record in words: the report's failure lines, the dry run's
// listing and each position's line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "copyjob/RunText.h"
#include "os/tests/TempFolder.h"
#include "settings/Settings.h"

namespace {

using copyjob::Decision;
using copyjob::PositionStep;
using copyjob::Result;
using copyjob::RunRecord;
using Strings = std::vector<std::string>;

// Times are counted in milliseconds from the start of 1601, as the first two cases show: 0 is that
// midnight and -1 the millisecond before it.
struct TimeCase {
  os::FileTime time;
  const char* text;
};

class TimeTextTest : public testing::TestWithParam<TimeCase> {};

TEST_P(TimeTextTest, GivesTheUtcCalendarTimeToTheMillisecond) {
  EXPECT_EQ(copyjob::TimeText(GetParam().time), GetParam().text);
}

// The cases sit where calendar arithmetic tends to slip. -1 must borrow through the second, the
// day and the year to give 1600-12-31 23:59:59.999, which a division rounding toward zero would
// miss. The others cover a leap day, a year of five digits, a year before 1601, and milliseconds
// padded to three digits, so 45 reads .045 and 7 reads .007.
INSTANTIATE_TEST_SUITE_P(
    Times, TimeTextTest,
    testing::Values(TimeCase{0, "1601-01-01 00:00:00.000 UTC"},
                    TimeCase{-1, "1600-12-31 23:59:59.999 UTC"},
                    TimeCase{testing_fs::MakeFileTime(2008, 10, 14, 0, 10, 23, 45),
                             "2008-10-14 00:10:23.045 UTC"},
                    TimeCase{testing_fs::MakeFileTime(2024, 2, 29, 23, 59, 59, 999),
                             "2024-02-29 23:59:59.999 UTC"},
                    TimeCase{testing_fs::MakeFileTime(1970, 1, 1), "1970-01-01 00:00:00.000 UTC"},
                    TimeCase{testing_fs::MakeFileTime(10000, 3, 1, 12, 0, 0, 7),
                             "10000-03-01 12:00:00.007 UTC"},
                    TimeCase{testing_fs::MakeFileTime(1500, 6, 1, 12),
                             "1500-06-01 12:00:00.000 UTC"}));

// Builds a step whose name and paths are fixed, so that the expected lines differ only by what a
// case passes in. The detail gives the reason behind a decision, while the error is what stopped a
// copy that was tried.
PositionStep Step(std::int32_t position, Decision decision, Result result = Result::kNotDone,
                  std::string detail = {}, std::string error = {}) {
  PositionStep step;
  step.position = position;
  step.name = "a.txt";
  step.source = "in/a.txt";
  step.target = "out/a.txt";
  step.decision = decision;
  step.detail = std::move(detail);
  step.result = result;
  step.error = std::move(error);
  return step;
}

// Steps 3 and 4 were never tried, their result being kNotDone, and still count as failures because
// of their decision; step 1 counts because of its result. The copy made, the target kept and the
// position beyond the listing add no line, so six steps give three.
TEST(FailureTextsTest, TellEveryFailureInTheRecordsOrder) {
  RunRecord record;
  record.search = os::FolderSearch::kFound;
  record.targetFolder = "out/";
  record.steps = {
      Step(0, Decision::kCopyNoTarget, Result::kMade),
      Step(1, Decision::kReplaceAlways, Result::kFailed, {}, "No space left on device"),
      Step(2, Decision::kKeepNever),
      Step(3, Decision::kRefused, Result::kNotDone, "Run as root, the job refuses"),
      Step(4, Decision::kUndecided, Result::kNotDone, "the source's time could not be read"),
      Step(45, Decision::kBeyondListing)};
  // This failure belongs to no single step: it names the target folder and comes after the lines
  // of the steps.
  record.flushError = "Input/output error";
  EXPECT_EQ(copyjob::FailureTexts(record),
            (Strings{"cannot copy \"in/a.txt\" to \"out/a.txt\": No space left on device",
                     "cannot copy \"in/a.txt\" to \"out/a.txt\": Run as root, the job refuses",
                     "cannot copy \"in/a.txt\" to \"out/a.txt\": \"If Newest\" cannot tell which "
                     "file is newer: the source's time could not be read",
                     "cannot make the copies in \"out/\" durable: Input/output error"}));
}

TEST(FailureTextsTest, NameTheUnreadableSourceFolderAndTheSystemsReason) {
  RunRecord record;
  record.listedFolder = "in/";
  record.search = os::FolderSearch::kUnreadable;
  record.searchError = "Permission denied";
  EXPECT_EQ(copyjob::FailureTexts(record),
            Strings{"cannot read the source folder \"in/\": Permission denied"});
}

// A search that matched nothing is no failure, and neither is a step left at kNotDone by a
// decision to keep the target or to skip the position.
TEST(FailureTextsTest, SayNothingOfARunWithoutFailures) {
  RunRecord record;
  record.search = os::FolderSearch::kNothingMatched;
  EXPECT_EQ(copyjob::FailureTexts(record), Strings{});
  record.search = os::FolderSearch::kFound;
  record.steps = {Step(0, Decision::kCopyNoTarget, Result::kMade), Step(1, Decision::kKeepNever),
                  Step(2, Decision::kKeepOneFile), Step(3, Decision::kBeyondListing)};
  EXPECT_EQ(copyjob::FailureTexts(record), Strings{});
}

TEST(StepLineTest, SaysThePositionTheFileTheDecisionAndTheOutcome) {
  // With the result left at kNotDone the line stops after the decision. The spelling "allways" is
  // part of the expected text, here and in the settings lines.
  EXPECT_EQ(copyjob::StepLine(Step(1, Decision::kReplaceAlways)),
            "position 1: a.txt: replace: \"allways\"");
  EXPECT_EQ(copyjob::StepLine(Step(1, Decision::kCopyNoTarget, Result::kMade)),
            "position 1: a.txt: copy: no target: copied to \"out/a.txt\"");
  EXPECT_EQ(copyjob::StepLine(Step(2, Decision::kReplaceSourceNewer, Result::kFailed, {},
                                   "Read-only file system")),
            "position 2: a.txt: replace: source newer: failed: Read-only file system");
  EXPECT_EQ(copyjob::StepLine(Step(3, Decision::kRefused, Result::kNotDone, "why")),
            "position 3: a.txt: refused: why");
  // Only the position is set, so this also pins a new step's defaults: it reads as beyond the
  // listing, and no file name is shown.
  PositionStep beyond;
  beyond.position = 45;
  EXPECT_EQ(copyjob::StepLine(beyond), "position 45: skipped: beyond the listing");
}

TEST(ListingLinesTest, ListTheReachedFilesOldestFirstWithPositionAndTime) {
  RunRecord record;
  record.listedFolder = "in/";
  record.search = os::FolderSearch::kFound;
  record.reached = copyjob::FileList{{testing_fs::MakeFileTime(2000, 1, 1), "SCAN-Z.PDF"},
                                     {testing_fs::MakeFileTime(2001, 1, 1, 10, 0, 0, 5), "a.pdf"}};
  // The count comes from here, not from the files kept: 7 matched while the positions reach only
  // 2, which are numbered from 0.
  record.matched = 7;
  EXPECT_EQ(copyjob::ListingLines(record), (Strings{"listed: \"in/\": 7 files match",
                                                    "the files the positions reach, oldest first:",
                                                    "  0  2000-01-01 00:00:00.000 UTC  SCAN-Z.PDF",
                                                    "  1  2001-01-01 10:00:00.005 UTC  a.pdf"}));
  // The reached files and the count of 7 are still in the record, so the line must follow from the
  // search's outcome alone.
  record.search = os::FolderSearch::kNothingMatched;
  EXPECT_EQ(copyjob::ListingLines(record), Strings{"listed: \"in/\": no file matches"});
  record.search = os::FolderSearch::kUnreadable;
  record.searchError = "Not a directory";
  EXPECT_EQ(copyjob::ListingLines(record),
            Strings{"listed: \"in/\" cannot be read: Not a directory"});
}

// A name is shown so that no line can be forged with it and a name that is
// no text still says which file it is; the record keeps it as listed.
TEST(RunTextNamesTest, ShowEveryNameEscapedInEveryText) {
  // The name holds a line break, which could start a forged line, and the byte 0xff, which never
  // occurs in UTF-8. The other name is a terminal control sequence that would clear the screen if
  // printed raw.
  PositionStep step = Step(0, Decision::kCannotCopy, Result::kNotDone, "why");
  step.name = "x\n\xff.txt";
  step.source = "in/x\n\xff.txt";
  step.target = "out/x\n\xff.txt";
  step.mayMeet = "\x1b[2J";
  EXPECT_EQ(copyjob::StepLine(step),
            "position 0: x\\n\\xff.txt: cannot copy: why: the target folder may take it for "
            "\"\\x1b[2J\", copied before: the run decides");
  RunRecord record;
  record.search = os::FolderSearch::kFound;
  record.listedFolder = "in/";
  record.reached = copyjob::FileList{{0, step.name}};
  record.matched = 1;
  record.steps = {step};
  // The failure line gives the paths and the reason but leaves out the clause about the file
  // copied before, which only the step's line carries.
  EXPECT_EQ(copyjob::FailureTexts(record),
            Strings{"cannot copy \"in/x\\n\\xff.txt\" to \"out/x\\n\\xff.txt\": why"});
  EXPECT_EQ(copyjob::ListingLines(record).back(),
            "  0  1601-01-01 00:00:00.000 UTC  x\\n\\xff.txt");
  // Escaping happens only in the texts made; the record's own name must keep its raw bytes.
  EXPECT_EQ(record.steps[0].name, "x\n\xff.txt");
}

TEST(SettingsLinesTest, ShowTheSettingsAsTheJobReadsThem) {
  settings::Settings settings;
  settings.sourceFolder = "in/";
  settings.sourceMask = "*.pdf";
  settings.overwriteMode = settings::OverwriteMode::kAlways;
  // The repeated 1 and the negative position must show as given, in the same order, neither sorted
  // nor dropped. The target folder is left unset, which the lines put into words instead of
  // showing an empty path.
  settings.positions = {1, -2, 1};
  EXPECT_EQ(copyjob::SettingsLines(settings, "work/Kelvra.Config"),
            (Strings{"settings file: \"work/Kelvra.Config\"", "source folder: \"in/\"",
                     "mask: \"*.pdf\"", "target folder: none: the working folder",
                     "overwrite: \"allways\": every target is replaced", "positions: 1 -2 1"}));
}

}  // namespace
