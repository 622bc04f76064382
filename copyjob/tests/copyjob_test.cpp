// The whole job against real source and target folders.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "copyjob/CopyJob.h"
#include "copyjob/FileSystem.h"
#include "framework/Exceptions.h"
#include "os/tests/Blockers.h"
#include "os/tests/TempFolder.h"
#include "settings/ConfigValues.h"
#include "settings/Settings.h"

namespace {

using copyjob::RunCopyJob;
using copyjob::RunRecord;
constexpr auto kOverwriteAlways = settings::OverwriteMode::kAlways;
constexpr auto kOverwriteIfNewest = settings::OverwriteMode::kIfNewest;
constexpr auto kOverwriteNever = settings::OverwriteMode::kNever;
using testing_fs::MakeFileTime;
using testing_fs::NamesIn;
using testing_fs::ReadFile;
using testing_fs::TempFolder;
using Names = std::vector<std::string>;

#ifdef _WIN32
// A plain constant, so that a test can use the platform inside an expression; the branch for the
// other system is compiled too, unlike code between #ifdef lines.
constexpr bool kOnWindows = true;
#else
constexpr bool kOnWindows = false;
#endif

// The stamps lie about a day apart, so moving one by a millisecond, as kOldest - 1 and kNewest + 1
// do below, changes how it compares with its equal but cannot carry it past a neighbour.
const os::FileTime kOldest = MakeFileTime(2020, 1, 1, 8, 0, 0, 100);
const os::FileTime kMiddle = MakeFileTime(2020, 1, 2, 8, 0, 0, 200);
const os::FileTime kNewest = MakeFileTime(2020, 1, 3, 8, 0, 0, 300);

// Runs the job on folders on disk. A test fills source_ and target_, changes settings_ where the
// defaults of SetUp do not fit, calls Run, then checks the returned record against what the target
// folder really holds. gtest builds a new fixture for each test, so nothing carries over between
// them.
class CopyJobTest : public testing::Test {
 protected:
  // The defaults copy nothing over an existing file: a test that expects a replacement has to set
  // the mode itself. Both folders end in a backslash on either system; the tests about the
  // trailing backslash set their own.
  void SetUp() override {
    settings_.sourceFolder = source_.Path() + "\\";
    settings_.sourceMask = "*.txt";
    settings_.targetFolder = target_.Path() + "\\";
    settings_.overwriteMode = kOverwriteNever;
  }

  // The time is set last, because writing the content would move the file's last write time to the
  // present.
  static void Put(const std::string& path, const std::string& content, os::FileTime time) {
    testing_fs::WriteFile(path, content);
    testing_fs::SetLastWrite(path, time);
  }

  // a.txt oldest, b.txt, c.txt newest; each holds "source <name>".
  void PutThreeFiles() {
    // By these times the files take positions 0, 1 and 2 of the listing, which the position lists
    // below count on.
    Put(source_ / "a.txt", "source a.txt", kOldest);
    Put(source_ / "b.txt", "source b.txt", kMiddle);
    Put(source_ / "c.txt", "source c.txt", kNewest);
  }

  // Replaces the positions and leaves the other settings, so one test can call it several times.
  // The type is signed, which lets tests pass negative positions.
  RunRecord Run(std::vector<std::int32_t> positions) {
    settings_.positions = std::move(positions);
    return RunCopyJob(settings_, copyjob::SystemFileSystem());
  }

  // A missing file becomes the text "(no file)", so a failed comparison says what is wrong and no
  // empty optional is dereferenced.
  std::string Target(const std::string& name) const {
    return ReadFile(target_ / name).value_or("(no file)");
  }

  TempFolder source_;
  TempFolder target_;
  // The job judges the working folder, which it would write into with no
  // target folder set; under Wine, whose programs all run as an
  // administrator, a build folder below /tmp would be refused.
  TempFolder work_;
  // Has to stand after work_, whose path it takes. Members are destroyed in reverse order, so this
  // one ends while the folder of work_ is still there.
  testing_fs::WorkingFolder inWork_{work_.Path()};
  settings::Settings settings_;
};

// Attempted includes the failed copies: two positions of which one fails are 2 and 1. Positions
// that led to no copy, being kept or past the end, are in neither number. A mismatch is reported
// at the lines in here, not at the caller's, so loops should add a SCOPED_TRACE.
void ExpectOutcome(const RunRecord& record, std::size_t attempted, std::size_t failed,
                   bool sourceUnreadable = false) {
  EXPECT_EQ(record.CopiesAttempted(), attempted);
  EXPECT_EQ(record.CopiesFailed(), failed);
  EXPECT_EQ(record.SourceUnreadable(), sourceUnreadable);
}

// ---- Positions ------------------------------------------------------------

struct PositionsCase {
  std::vector<std::int32_t> positions;
  // In the order NamesIn returns them, by name, and not in the order of copying: positions {2, 1}
  // still expect b.txt before c.txt.
  Names copied;
};

// gtest prints a parameter with this when a test fails; without it the message would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& out, const PositionsCase& c) {
  out << "positions";
  for (const auto& position : c.positions) out << ' ' << position;
  return out;
}

class PositionsTest : public CopyJobTest, public testing::WithParamInterface<PositionsCase> {};

// Positions past the end of the listing, such as 3 and 45 among three files, are passed over and
// not counted as attempted, which is why the number of copied names is also the expected number of
// attempts.
TEST_P(PositionsTest, CopiesTheFilesAtZeroBasedPositionsOldestFirst) {
  PutThreeFiles();
  const RunRecord outcome = Run(GetParam().positions);
  EXPECT_EQ(NamesIn(target_.Path()), GetParam().copied);
  for (const std::string& name : GetParam().copied) {
    EXPECT_EQ(Target(name), "source " + name);
    EXPECT_EQ(os::OpenedFileLastWrite(target_ / name), os::OpenedFileLastWrite(source_ / name));
  }
  ExpectOutcome(outcome, GetParam().copied.size(), 0);
}

INSTANTIATE_TEST_SUITE_P(Positions, PositionsTest,
                         testing::Values(PositionsCase{{1, 2}, {"b.txt", "c.txt"}},
                                         PositionsCase{{3, 45}, {}},
                                         PositionsCase{{2, 1}, {"b.txt", "c.txt"}},
                                         PositionsCase{{0}, {"a.txt"}}, PositionsCase{{}, {}}));

TEST_F(CopyJobTest, CopiesANameSelectedTwiceTwice) {
  PutThreeFiles();
  // Needed for the second copy: under the fixture's default mode it would find the b.txt just
  // copied and keep it, giving one attempt in place of two.
  settings_.overwriteMode = kOverwriteAlways;
  ExpectOutcome(Run({1, 1}), 2, 0);
  EXPECT_EQ(NamesIn(target_.Path()), Names{"b.txt"});
}

TEST_F(CopyJobTest, OrdersEqualStampsByNameWithoutRegardToCase) {
  for (const char* name : {"b.txt", "C.txt", "A.txt"}) Put(source_ / name, name, kMiddle);
  // z.txt is older and takes position 0, so the equal stamps follow as A, b, C at 1, 2 and 3.
  // Ordered by bytes they would be A, C, b, and position 3 would give b.txt.
  Put(source_ / "z.txt", "z.txt", kOldest);
  Run({1, 3});
  EXPECT_EQ(NamesIn(target_.Path()), (Names{"A.txt", "C.txt"}));
}

// Times count whole milliseconds; finer differences must not order files.
TEST_F(CopyJobTest, OrdersFilesWithinOneMillisecondByName) {
  // The finer part is in nanoseconds: a.txt lies 0.8 ms and B.txt 0.2 ms into the same
  // millisecond. Ordering by the full time would put B.txt first, and so would comparing names by
  // bytes; only whole milliseconds with case ignored make a.txt position 0.
  testing_fs::WriteFile(source_ / "a.txt", "a.txt");
  testing_fs::SetLastWrite(source_ / "a.txt", kMiddle, 800'000);
  testing_fs::WriteFile(source_ / "B.txt", "B.txt");
  testing_fs::SetLastWrite(source_ / "B.txt", kMiddle, 200'000);
  Run({0});
  EXPECT_EQ(NamesIn(target_.Path()), Names{"a.txt"});
}

TEST_F(CopyJobTest, NeverListsSubFoldersMatchingTheMask) {
  PutThreeFiles();
  testing_fs::MakeFolder(source_ / "folder.txt");
  // Older than the three files: if the folder were listed it would take position 0 and push c.txt
  // to position 3. Left out, position 0 is a.txt and 3 is past the end.
  testing_fs::SetLastWrite(source_ / "folder.txt", MakeFileTime(2000, 1, 1));
  Run({0, 3});
  EXPECT_EQ(NamesIn(target_.Path()), Names{"a.txt"});
}

TEST_F(CopyJobTest, ListsHiddenAndReadOnlyFiles) {
  // The leading dot hides the file on Linux but means nothing to Windows, where SetHidden is what
  // counts.
  Put(source_ / ".hidden.txt", "hidden", kOldest);
  testing_fs::SetHidden(source_ / ".hidden.txt");
  Put(source_ / "read-only.txt", "read-only", kMiddle);
  // Only after Put, which could not write to a file that is already read-only.
  testing_fs::SetReadOnly(source_ / "read-only.txt", true);
  ExpectOutcome(Run({0, 1}), 2, 0);
  EXPECT_EQ(NamesIn(target_.Path()), (Names{".hidden.txt", "read-only.txt"}));
  // Windows: a copy never takes read-only, so that the next run can replace
  // it; POSIX: a new copy takes the source's permission bits.
  EXPECT_EQ(testing_fs::IsReadOnly(target_ / "read-only.txt"), !kOnWindows);
}

TEST_F(CopyJobTest, TakesFoldersWithoutTheTrailingBackslash) {
  PutThreeFiles();
  // One millisecond older than a.txt, so if the mask were lost in joining it to the folder, this
  // file would be position 0 and position 1 would be a.txt instead of b.txt.
  Put(source_ / "other.doc", "not matching", kOldest - 1);
  settings_.sourceFolder = source_.Path();
  settings_.targetFolder = target_.Path();
  Run({1});
  EXPECT_EQ(NamesIn(target_.Path()), Names{"b.txt"});
  EXPECT_EQ(Target("b.txt"), "source b.txt");
}

// ---- Masks with a folder part -----------------------------------------------

struct MaskCase {
  // Becomes the last part of the test's name, so it has to be unique in the table and made of
  // letters and digits.
  const char* name;
  std::string sourceFolder;  // appended to the source fixture's path
  std::string mask;
  std::vector<std::pair<std::string, std::string>> copied;  // name and content, by name
};

// gtest finds this by the type of its argument and prints the case's name in messages, not the
// bytes of the struct.
void PrintTo(const MaskCase& c, std::ostream* out) {
  *out << c.name;
}

class MaskFolderTest : public CopyJobTest, public testing::WithParamInterface<MaskCase> {};

// Both folders hold an f3.txt, at other positions; only.txt is only in sub.
TEST_P(MaskFolderTest, CopiesTheFilesOfTheFolderItListed) {
  Put(source_ / "f1.txt", "top f1", kOldest);
  Put(source_ / "f3.txt", "top f3", kNewest);
  testing_fs::MakeFolder(source_ / "sub");
  Put(source_ / "sub\\f3.txt", "sub f3", kOldest);
  Put(source_ / "sub\\only.txt", "sub only", kMiddle);
  settings_.sourceFolder = source_.Path() + GetParam().sourceFolder;
  settings_.sourceMask = GetParam().mask;

  // On top f3.txt is position 1, in sub it is position 0. A job that listed sub but read from the
  // source folder would copy "top f3" and then fail on only.txt, so the contents below tell which
  // folder was read, not just which was listed.
  const RunRecord outcome = Run({0, 1});

  // Collected from the expected files, which are therefore written in name order in the tables;
  // NamesIn is compared with them element by element.
  Names names;
  for (const auto& [name, content] : GetParam().copied) {
    EXPECT_EQ(Target(name), content) << name;
    names.push_back(name);
  }
  EXPECT_EQ(NamesIn(target_.Path()), names);
  ExpectOutcome(outcome, 2, 0);
}

const std::vector<std::pair<std::string, std::string>> kTopFiles = {{"f1.txt", "top f1"},
                                                                    {"f3.txt", "top f3"}};
const std::vector<std::pair<std::string, std::string>> kSubFiles = {{"f3.txt", "sub f3"},
                                                                    {"only.txt", "sub only"}};

// The folder part of the mask is taken relative to the source folder, with either slash and with
// or without a backslash at the folder's end: "..\*.txt" from sub leads back to the top files, in
// both spellings of the folder.
INSTANTIATE_TEST_SUITE_P(
    Masks, MaskFolderTest,
    testing::Values(MaskCase{"NoFolderPart", "\\", "*.txt", kTopFiles},
                    MaskCase{"SubFolder", "\\", "sub\\*.txt", kSubFiles},
                    MaskCase{"SubFolderWithSlash", "\\", "sub/*.txt", kSubFiles},
                    MaskCase{"SubFolderOfAFolderWithoutBackslash", "", "sub\\*.txt", kSubFiles},
                    MaskCase{"ParentFolder", "\\sub\\", "..\\*.txt", kTopFiles},
                    MaskCase{"ParentOfAFolderWithoutBackslash", "\\sub", "..\\*.txt", kTopFiles}),
    [](const testing::TestParamInfo<MaskCase>& info) { return std::string(info.param.name); });

// ---- Overwrite modes --------------------------------------------------------

enum class TargetState { kMissing, kOlder, kEqual, kEqualToTheMillisecond, kNewer };

struct ModeCase {
  settings::OverwriteMode mode;
  TargetState target;
  // When false, the target has to keep its old content and the record has to show no attempt at
  // all.
  bool copied;
};

std::ostream& operator<<(std::ostream& out, const ModeCase& c) {
  // Indexed by the value of the enumerator, so the texts have to follow the order of TargetState;
  // a new state needs its text at the same place, or the lookup names the wrong state or reads
  // past the end.
  constexpr const char* kStates[] = {"missing", "older", "equal", "equal-to-the-ms", "newer"};
  return out << "mode " << settings::OverwriteKeyword(c.mode) << ", target "
             << kStates[static_cast<int>(c.target)];
}

class OverwriteModeTest : public CopyJobTest, public testing::WithParamInterface<ModeCase> {};

// The time to give the target file, or nothing where no target is to be made. The state that is
// equal to the millisecond gets the same value as the equal one; the test adds the finer part,
// which FileTime does not hold.
std::optional<os::FileTime> TargetTime(TargetState state) {
  switch (state) {
    case TargetState::kMissing:
      return std::nullopt;
    case TargetState::kOlder:
      return kMiddle - 1;  // one millisecond
    case TargetState::kEqual:
    case TargetState::kEqualToTheMillisecond:
      return kMiddle;
    case TargetState::kNewer:
      return kMiddle + 1;
  }
  // No enumerator gets here; the return keeps the function defined for any other value.
  return std::nullopt;
}

TEST_P(OverwriteModeTest, FollowsTheOverwriteRule) {
  Put(source_ / "b.txt", "new", kMiddle);
  if (const auto time = TargetTime(GetParam().target)) {
    testing_fs::WriteFile(target_ / "b.txt", "old");
    // Half a millisecond later: still the same millisecond.
    const unsigned later = GetParam().target == TargetState::kEqualToTheMillisecond ? 500'000 : 0;
    testing_fs::SetLastWrite(target_ / "b.txt", *time, later);
  }
  settings_.overwriteMode = static_cast<settings::OverwriteMode>(GetParam().mode);

  const RunRecord outcome = Run({0});

  EXPECT_EQ(Target("b.txt"), GetParam().copied ? "new" : "old");
  // Checked for a copy only, since a kept target still has the time the test gave it. The copy has
  // to carry the time of its source, not that of the run.
  if (GetParam().copied) {
    EXPECT_EQ(os::OpenedFileLastWrite(target_ / "b.txt"), kMiddle);
  }
  // The target folder holds b.txt in each case, as a missing target is copied in each mode. Any
  // other name would be something the job left behind.
  EXPECT_EQ(NamesIn(target_.Path()), Names{"b.txt"});
  ExpectOutcome(outcome, GetParam().copied ? 1 : 0, 0);
}

// "Never" asks only whether a target is there, "always" does not care about its age, and "if
// newest" replaces just an older one: one millisecond older is enough, an equal time is not.
INSTANTIATE_TEST_SUITE_P(Modes, OverwriteModeTest,
                         testing::Values(ModeCase{kOverwriteNever, TargetState::kMissing, true},
                                         ModeCase{kOverwriteNever, TargetState::kOlder, false},
                                         ModeCase{kOverwriteNever, TargetState::kEqual, false},
                                         ModeCase{kOverwriteNever, TargetState::kNewer, false},
                                         ModeCase{kOverwriteAlways, TargetState::kMissing, true},
                                         ModeCase{kOverwriteAlways, TargetState::kOlder, true},
                                         ModeCase{kOverwriteAlways, TargetState::kEqual, true},
                                         ModeCase{kOverwriteAlways, TargetState::kNewer, true},
                                         ModeCase{kOverwriteIfNewest, TargetState::kMissing, true},
                                         ModeCase{kOverwriteIfNewest, TargetState::kOlder, true},
                                         ModeCase{kOverwriteIfNewest, TargetState::kEqual, false},
                                         ModeCase{kOverwriteIfNewest,
                                                  TargetState::kEqualToTheMillisecond, false},
                                         ModeCase{kOverwriteIfNewest, TargetState::kNewer, false}));

#ifndef _WIN32
// "If Newest" compares the times the listing orders by, of any year: before
// 1601, after 9999, after 30827 (which a tmpfs alone holds).
TEST(IfNewest, ComparesTimesOfAnyYear) {
  // Times cut off at the end of a smaller range would show up here: with both years limited to
  // 30827, a source of 33658 would look equal to a target of 30828 and not be copied.
  const struct {
    int sourceYear;
    int targetYear;
    bool copied;
  } cases[] = {{10000, 9999, true}, {9999, 10000, false}, {1590, 1500, true},
               {1500, 2020, false}, {33658, 30828, true}, {30828, 33658, false}};
  for (const auto& c : cases) {
    // New folders for each pair, so that no file of the pair before can take a position or stand
    // in the target.
    const TempFolder source(testing_fs::MemoryFileSystem());
    const TempFolder target(testing_fs::MemoryFileSystem());
    testing_fs::WriteFile(source / "a.txt", "new");
    testing_fs::SetLastWrite(source / "a.txt", MakeFileTime(c.sourceYear, 6, 1));
    testing_fs::WriteFile(target / "a.txt", "old");
    testing_fs::SetLastWrite(target / "a.txt", MakeFileTime(c.targetYear, 6, 1));
    // There is no fixture here, so each setting the job needs is filled in by hand.
    settings::Settings settings;
    settings.sourceFolder = source.Path();
    settings.sourceMask = "*.txt";
    settings.targetFolder = target.Path();
    settings.overwriteMode = kOverwriteIfNewest;
    settings.positions = {0};
    RunCopyJob(settings, copyjob::SystemFileSystem());
    // An optional without a value is unequal to any text, so a target that has vanished fails the
    // check too.
    EXPECT_EQ(ReadFile(target / "a.txt"), c.copied ? "new" : "old")
        << c.sourceYear << " over " << c.targetYear;
  }
}
#endif

// ---- The plan: decided first, touching nothing -------------------------------

struct PlanCase {
  const char* name;
  settings::OverwriteMode mode;
  std::vector<std::int32_t> positions;
  // One for each position, in the order the positions were given: {2, 0, 1} starts with the
  // decision for c.txt.
  std::vector<copyjob::Decision> decisions;
};

void PrintTo(const PlanCase& c, std::ostream* out) {
  *out << c.name;
}

class PlanTest : public CopyJobTest, public testing::WithParamInterface<PlanCase> {};

// a.txt oldest, b.txt, c.txt newest; the target holds a.txt older than the
// source and c.txt newer.
TEST_P(PlanTest, DecidesEveryPositionAndChangesNothing) {
  using copyjob::Decision;
  PutThreeFiles();
  Put(target_ / "a.txt", "old a", kOldest - 1);
  Put(target_ / "c.txt", "newer c", kNewest + 1);
  settings_.overwriteMode = static_cast<settings::OverwriteMode>(GetParam().mode);
  settings_.positions = GetParam().positions;

  // Plans without carrying out: the checks below expect each step still to be marked as not done,
  // and the target folder to hold just what the test put there, b.txt not among it.
  const RunRecord plan = copyjob::PlanCopyJob(settings_, copyjob::SystemFileSystem());

  std::vector<Decision> decisions;
  for (const copyjob::PositionStep& step : plan.steps) {
    decisions.push_back(step.decision);
    EXPECT_EQ(step.result, copyjob::Result::kNotDone);
  }
  EXPECT_EQ(decisions, GetParam().decisions);
  EXPECT_EQ(NamesIn(target_.Path()), (Names{"a.txt", "c.txt"}));
  EXPECT_EQ(Target("a.txt"), "old a");
  EXPECT_EQ(plan.CopiesFailed(), 0U);
}

using enum copyjob::Decision;
INSTANTIATE_TEST_SUITE_P(
    Plans, PlanTest,
    testing::Values(
        PlanCase{"No",
                 kOverwriteNever,
                 {0, 1, 2, 3},
                 {kKeepNever, kCopyNoTarget, kKeepNever, kBeyondListing}},
        PlanCase{"Allways",
                 kOverwriteAlways,
                 {2, 0, 1},
                 {kReplaceAlways, kReplaceAlways, kCopyNoTarget}},
        PlanCase{"IfNewest",
                 kOverwriteIfNewest,
                 {0, 1, 2},
                 {kReplaceSourceNewer, kCopyNoTarget, kKeepNotNewer}},
        // A name copied by an earlier position finds the copy there.
        PlanCase{"NoTwice", kOverwriteNever, {1, 1}, {kCopyNoTarget, kKeepNever}},
        PlanCase{"IfNewestTwice", kOverwriteIfNewest, {1, 1}, {kCopyNoTarget, kKeepNotNewer}},
        PlanCase{"AllwaysTwice", kOverwriteAlways, {1, 1}, {kCopyNoTarget, kReplaceAlways}}),
    [](const testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.name); });

TEST_F(CopyJobTest, CarryingOutRecordsEachCopyWithTheSystemsText) {
  PutThreeFiles();
  // Planning succeeds with this folder; the failure appears only on carrying out, as the result
  // and error text of the step. Position 5 is past the listing, so its step stays not done and is
  // no attempt.
  settings_.targetFolder = target_ / "missing";
  settings_.positions = {0, 5};
  RunRecord record = copyjob::PlanCopyJob(settings_, copyjob::SystemFileSystem());
  copyjob::CarryOut(record, copyjob::SystemFileSystem());

  // Stops the test on a wrong size, because the lines below index the steps.
  ASSERT_EQ(record.steps.size(), 2U);
  EXPECT_EQ(record.steps[0].result, copyjob::Result::kFailed);
  EXPECT_NE(record.steps[0].error, "");
  EXPECT_EQ(record.steps[0].source, source_.Path() + "\\a.txt");
  EXPECT_EQ(record.steps[1].result, copyjob::Result::kNotDone);
  ExpectOutcome(record, 1, 1);
}

// ---- Target folder equal to the source folder ------------------------------

class SameFolderTest : public CopyJobTest,
                       public testing::WithParamInterface<settings::OverwriteMode> {};

TEST_P(SameFolderTest, LeavesEveryFileAsItWas) {
  PutThreeFiles();
  // Without the trailing backslash that the source folder has, so the two settings differ as text
  // while naming the same folder.
  settings_.targetFolder = source_.Path();
  settings_.overwriteMode = GetParam();

  const RunRecord outcome = Run({0, 1, 2});

  EXPECT_EQ(NamesIn(source_.Path()), (Names{"a.txt", "b.txt", "c.txt"}));
  EXPECT_EQ(ReadFile(source_ / "b.txt"), "source b.txt");
  EXPECT_EQ(os::OpenedFileLastWrite(source_ / "b.txt"), kMiddle);
  // Copying a file onto itself counts as done; only "always" tries it.
  ExpectOutcome(outcome, GetParam() == kOverwriteAlways ? 3 : 0, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, SameFolderTest,
                         testing::Values(kOverwriteNever, kOverwriteAlways, kOverwriteIfNewest));

// ---- Failures ---------------------------------------------------------------

TEST_F(CopyJobTest, AnEmptySourceFolderSettingIsARangeError) {
  PutThreeFiles();
  settings_.sourceFolder = "";
  // Catching by hand, where EXPECT_THROW would check only the type, lets the message be compared
  // as well. An exception of another type is not caught here, and gtest reports it as a failure.
  try {
    Run({0});
    ADD_FAILURE() << "no error for an empty source folder setting";
  } catch (const fw::RangeError& error) {
    EXPECT_EQ(error.Message(), "Range check error");
  }
  EXPECT_EQ(NamesIn(target_.Path()), Names{});
}

// Both end the job silently, before the positions are looked at; only the
// outcome tells a folder with nothing to copy from one that could not be read.
TEST_F(CopyJobTest, FindingNothingEndsTheJobBeforeThePositions) {
  PutThreeFiles();
  // The first two folders can be read and merely match nothing, an empty mask included; the third
  // does not exist and the fourth is a file.
  const struct {
    std::string folder;
    std::string mask;
    bool unreadable;
  } cases[] = {
      {source_.Path(), "*.doc", false},
      {source_.Path(), "", false},
      {source_ / "missing", "*.txt", true},
      {source_ / "a.txt", "*.txt", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder + " " + c.mask);
    settings_.sourceFolder = c.folder;
    settings_.sourceMask = c.mask;
    // The -1 is the proof: had the job looked at the positions, it would have thrown a
    // ListIndexError.
    ExpectOutcome(Run({-1, 0}), 0, 0, c.unreadable);
  }
  EXPECT_EQ(NamesIn(target_.Path()), Names{});
}

TEST_F(CopyJobTest, ANegativePositionStopsTheJobBeforeAnyCopy) {
  PutThreeFiles();
  try {
    // Position 1 is valid and stands before the -1, yet b.txt must not appear in the target: the
    // whole list is checked before the first copy.
    Run({1, -1, 2});
    ADD_FAILURE() << "no error for a negative position";
  } catch (const fw::ListIndexError& error) {
    EXPECT_EQ(error.Message(), "List index out of bounds (-1)");
  }
  EXPECT_EQ(NamesIn(target_.Path()), Names{});
}

TEST_F(CopyJobTest, ANegativePositionCountsEvenWhenOnlyFoldersMatch) {
  testing_fs::MakeFolder(source_ / "folder.txt");
  // A matching folder gives no position, but it does count as something found, so the job goes on
  // to the positions and rejects -3. Position 0 is then simply past the end of an empty list.
  EXPECT_THROW(Run({-3}), fw::ListIndexError);
  ExpectOutcome(Run({0}), 0, 0);
}

TEST_F(CopyJobTest, AMissingTargetFolderFailsEachCopyAndTheJobGoesOn) {
  PutThreeFiles();
  settings_.targetFolder = target_ / "missing";
  // Both positions are tried, so the first failure does not end the job. The check after it shows
  // that the missing folder was not created either.
  ExpectOutcome(Run({0, 2}), 2, 2);
  EXPECT_EQ(NamesIn(target_.Path()), Names{});
}

TEST_F(CopyJobTest, AnUnreadableSourceKeepsTheOldTargetAndTheJobGoesOn) {
  Put(source_ / "a.txt", "source a.txt", kOldest);
  Put(source_ / "b.txt", "source b.txt", kMiddle);
  Put(target_ / "a.txt", "old", kOldest);
  settings_.overwriteMode = kOverwriteAlways;
  // Kept in a variable because the file is blocked only as long as this object lives; a temporary
  // would be gone before Run.
  const auto blocker = testing_fs::MakeUnopenable(source_ / "a.txt");

  // The blocked file comes first, at position 0, so that b.txt arriving in the target shows the
  // job going on after a failure.
  ExpectOutcome(Run({0, 1}), 2, 1);

  EXPECT_EQ(Target("a.txt"), "old");
  EXPECT_EQ(Target("b.txt"), "source b.txt");
  EXPECT_EQ(NamesIn(target_.Path()), (Names{"a.txt", "b.txt"}));
}

// "If newest" reads the time of a file it cannot open from the folder's
// record of it: a newer source is then copied, or fails to be, which the
// outcome shows; a newer target is kept, never replaced by an older file.
struct UnopenableCase {
  const char* name;
  bool sourceIsNewer;
  // If false, the target is the blocked file instead.
  bool sourceBlocked;
  std::size_t attempted;
  std::size_t failed;
};

std::ostream& operator<<(std::ostream& out, const UnopenableCase& c) {
  return out << c.name;
}

class UnopenableInIfNewestModeTest : public CopyJobTest,
                                     public testing::WithParamInterface<UnopenableCase> {};

TEST_P(UnopenableInIfNewestModeTest, KeepsTheTargetAndCountsWhatWasTried) {
  const UnopenableCase& c = GetParam();
  Put(source_ / "a.txt", "source a.txt", c.sourceIsNewer ? kNewest : kOldest);
  Put(target_ / "a.txt", "old", c.sourceIsNewer ? kOldest : kNewest);
  settings_.overwriteMode = kOverwriteIfNewest;
  // Comes after both files have been written and dated, which needs them to open.
  const auto blocker = testing_fs::MakeUnopenable((c.sourceBlocked ? source_ : target_) / "a.txt");

  ExpectOutcome(Run({0}), c.attempted, c.failed);

  // A blocked target cannot be read while the blocker lives, so its recorded time and its name
  // stand in for the content. The expected kNewest fits the table's one case of this kind; a case
  // with a blocked target and a newer source would need other expectations.
  if (!c.sourceBlocked) {
    EXPECT_EQ(os::RecordedLastWrite(target_ / "a.txt"), kNewest);
    EXPECT_EQ(NamesIn(target_.Path()), Names{"a.txt"});
  } else {
    EXPECT_EQ(Target("a.txt"), "old");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, UnopenableInIfNewestModeTest,
                         testing::Values(UnopenableCase{"NewerSourceFailsToCopy", true, true, 1, 1},
                                         UnopenableCase{"OlderSourceIsNotCopied", false, true, 0,
                                                        0},
                                         UnopenableCase{"NewerTargetIsKept", false, false, 0, 0}),
                         [](const testing::TestParamInfo<UnopenableCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(CopyJobTest, ACopyFailingPartWayKeepsTheOldTargetAndLeavesNothingBehind) {
  Put(source_ / "a.txt", std::string(4096, 'n'), kNewest);
  Put(target_ / "a.txt", "old", kOldest);
  settings_.overwriteMode = kOverwriteAlways;
  // Made after the files above, as the test's own writes in this process would fail as well.
  const auto blocker = testing_fs::MakeWritesFailPartWay();
  // No blocker means the system has no such means; skipping shows that, where carrying on would
  // make the copy succeed and the checks fail.
  if (!blocker) GTEST_SKIP() << "this system cannot make one process's writes fail";

  const RunRecord outcome = Run({0});

  ExpectOutcome(outcome, 1, 1);
  EXPECT_EQ(Target("a.txt"), "old");
  EXPECT_EQ(NamesIn(target_.Path()), Names{"a.txt"});
}

// A folder where the target file would go: the copy itself succeeds, the
// replace fails, and the temporary copy (read-only, like its source) must go.
TEST_F(CopyJobTest, AFailedReplaceLeavesNothingBehind) {
  Put(source_ / "a.txt", "source a.txt", kOldest);
  testing_fs::SetReadOnly(source_ / "a.txt", true);
  testing_fs::MakeFolder(target_ / "a.txt");
  // With a file inside, the check at the end can tell that the folder is still the same one and
  // was not emptied or made anew.
  testing_fs::WriteFile(target_ / "a.txt\\inside", "kept");
  settings_.overwriteMode = kOverwriteAlways;

  ExpectOutcome(Run({0}), 1, 1);

  EXPECT_EQ(NamesIn(target_.Path()), Names{"a.txt"});
  EXPECT_EQ(ReadFile(target_ / "a.txt\\inside"), "kept");
}

// Linux replaces a read-only target through a rename in its folder, which
// the file's own permission bits do not govern, and hides files by a leading
// dot only; Windows refuses to move over a read-only or a hidden file, as its
// own copy refuses to write over one (README, "How the job decides, in detail").
struct Protection {
  const char* name;
  // A plain function pointer, so the table can hold any function that takes just the path.
  void (*protect)(const std::string& path);
};

std::ostream& operator<<(std::ostream& out, const Protection& p) {
  return out << p.name;
}

class ProtectedTargetTest : public CopyJobTest, public testing::WithParamInterface<Protection> {};

TEST_P(ProtectedTargetTest, IsReplacedOnLinuxAndKeptOnWindows) {
  Put(source_ / "a.txt", "source a.txt", kNewest);
  Put(target_ / "a.txt", "old", kOldest);
  // Only after Put, since Windows would refuse to write to the file once it is protected.
  GetParam().protect(target_ / "a.txt");
  settings_.overwriteMode = kOverwriteAlways;

  const RunRecord outcome = Run({0});

#ifdef _WIN32
  ExpectOutcome(outcome, 1, 1);
  EXPECT_EQ(Target("a.txt"), "old");
#else
  ExpectOutcome(outcome, 1, 0);
  EXPECT_EQ(Target("a.txt"), "source a.txt");
#endif
  // Holds on both systems: whether the replace succeeds or is refused, no temporary copy may stay
  // beside the target.
  EXPECT_EQ(NamesIn(target_.Path()), Names{"a.txt"});
}

// Fixes the second argument of SetReadOnly, so that it fits the pointer in Protection.
void MakeReadOnly(const std::string& path) {
  testing_fs::SetReadOnly(path, true);
}

INSTANTIATE_TEST_SUITE_P(Attributes, ProtectedTargetTest,
                         testing::Values(Protection{"ReadOnly", MakeReadOnly},
                                         Protection{"Hidden", testing_fs::SetHidden}),
                         [](const testing::TestParamInfo<Protection>& info) {
                           return std::string(info.param.name);
                         });

// ---- Temporary files of earlier runs -----------------------------------------

// Only the target folder is cleaned, and there only files of exactly our
// temporary names that no running job holds.
TEST_F(CopyJobTest, RemovesOnlyAbandonedTemporaryFilesFromTheTargetFolder) {
  // Both names have the full form of a temporary name, so only the hold taken on the second one
  // further down sets them apart.
  const std::string abandoned = "~mvc4242-1dc8f0a2b3c4d5e-1.tmp";
  const std::string running = "~mvc4343-1dc8f0a2b3c4d5e-7.tmp";
  PutThreeFiles();
  testing_fs::WriteFile(source_ / abandoned, "in the source: not ours to clean");
  testing_fs::WriteFile(target_ / abandoned, "left by a killed run");
  testing_fs::WriteFile(target_ / running, "being written");
  // Each misses the form in one way: no numbers after the prefix, more text after ".tmp", or a
  // prefix in capitals, which has to count as different on Windows too.
  const Names lookAlikes = {"~mvc-notes.tmp", "~mvc4242-1dc8f0a2b3c4d5e-2.tmp.bak",
                            "~MVC4242-1dc8f0a2b3c4d5e-3.tmp"};
  for (const std::string& name : lookAlikes) testing_fs::WriteFile(target_ / name, "the user's");
  // A folder under a temporary name has to stay, as only files are cleaned away.
  testing_fs::MakeFolder(target_ / "~mvc1-1-1.tmp");
  // Has to live until Run has returned; once it is gone, the file would look abandoned like the
  // other.
  const auto job = testing_fs::HoldLikeARunningJob(target_ / running);

  ExpectOutcome(Run({0}), 1, 0);

  // Names in byte order: capitals come before small letters and "-" before digits, and 4343 sorts
  // after 4242, which puts the running job's file last. Only the abandoned name is missing.
  EXPECT_EQ(NamesIn(target_.Path()),
            (Names{"a.txt", "~MVC4242-1dc8f0a2b3c4d5e-3.tmp", "~mvc-notes.tmp", "~mvc1-1-1.tmp",
                   "~mvc4242-1dc8f0a2b3c4d5e-2.tmp.bak", running}));
  EXPECT_EQ(ReadFile(source_ / abandoned), "in the source: not ours to clean");
}

// Where the target folder is the source, a leftover older than every file
// would otherwise be position 0.
TEST_F(CopyJobTest, ALeftoverInTheSourceFolderTakesNoPosition) {
  Put(source_ / "a.txt", "source a.txt", kOldest);
  Put(source_ / "~mvc4242-1dc8f0a2b3c4d5e-1.tmp", "left by a killed run",
      MakeFileTime(2001, 1, 1, 0, 0, 0, 0));
  // Matches temporary names as well, so the mask does not keep the leftover out of the listing;
  // the job has to do that itself.
  settings_.sourceMask = "*";
  settings_.targetFolder = source_.Path();
  settings_.overwriteMode = kOverwriteAlways;

  // Position 0 is a.txt, copied onto itself: done, nothing failed.
  ExpectOutcome(Run({0}), 1, 0);

  // The leftover is gone because this folder is also the target folder, which the job cleans.
  EXPECT_EQ(NamesIn(source_.Path()), Names{"a.txt"});
}

}  // namespace
