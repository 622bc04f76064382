// The planner and the copy on a file system in memory: what each system's
// folders do to names (case, bytes that are no text, separators), and what
// other programs do between the plan and the copy.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "copyjob/CopyJob.h"
#include "copyjob/RunText.h"
#include "copyjob/tests/FakeFileSystem.h"
#include "settings/ConfigValues.h"
#include "settings/Settings.h"

namespace {

using copyjob::Decision;
using copyjob::RunRecord;
using fake::FakeFileSystem;
using fake::Semantics;
using settings::OverwriteMode;
using Decisions = std::vector<Decision>;
using Files = std::vector<std::pair<std::string, std::string>>;  // name, content

constexpr os::FileTime kOldest = 1000;
constexpr os::FileTime kMiddle = 2000;
constexpr os::FileTime kNewest = 3000;

// The folders of a row, as its system names them.
struct Folders {
  std::string in;
  std::string out;
  std::string root;
  std::string In(const std::string& name) const { return in + name; }
  std::string Out(const std::string& name) const { return out + name; }
};

Folders FoldersOf(const Semantics& semantics) {
  if (semantics.system == os::System::kWindows) return {"C:\\in\\", "C:\\out\\", "C:\\"};
  return {"/in/", "/out/", "/"};
}

// 0.txt oldest, A.txt holding "upper", a.txt newest holding "lower", in a
// source folder that tells them apart (Wine's on a Linux disk, say).
void CaseOnlyNames(FakeFileSystem& system, const Folders& at) {
  system.CompareByBytesIn(at.in);
  system.PutFile(at.In("0.txt"), "zero", kOldest);
  system.PutFile(at.In("A.txt"), "upper", kMiddle);
  system.PutFile(at.In("a.txt"), "lower", kNewest);
}

void OneFile(FakeFileSystem& system, const Folders& at) {
  system.PutFile(at.In("a.txt"), "source", kMiddle);
}

using Change = std::function<void(FakeFileSystem&, const Folders&)>;

struct JobCase {
  const char* name;
  Semantics semantics;
  OverwriteMode mode;
  std::vector<std::int32_t> positions;
  Change before;   // the folders before the run
  Change between;  // what changes after the plan, as the first copy is staged
  Decisions planned;
  Decisions done;
  Files target;  // what the target folder ends holding
  std::size_t failed = 0;
};

void PrintTo(const JobCase& c, std::ostream* out) {
  *out << c.name << " on " << c.semantics.name;
}

// A target folder of either system's kind, with the case-only names in the
// source (the folder comparing them as that system does) when a row asks.
class FakeJobTest : public testing::TestWithParam<JobCase> {
 protected:
  FakeJobTest() : system_(GetParam().semantics), at_(FoldersOf(GetParam().semantics)) {
    system_.PutFolder(at_.out);
    settings_.sourceFolder = at_.in;
    settings_.sourceMask = "*.*";
    settings_.targetFolder = at_.out;
    settings_.overwriteMode = GetParam().mode;
    settings_.positions = GetParam().positions;
  }

  // A folder as the fake resolves paths: backslashes throughout.
  static std::string Resolved(std::string folder) {
    std::replace(folder.begin(), folder.end(), '/', '\\');
    return folder;
  }

  static Decisions DecisionsOf(const RunRecord& record) {
    Decisions decisions;
    for (const copyjob::PositionStep& step : record.steps) decisions.push_back(step.decision);
    return decisions;
  }

  Files TargetFiles() {
    Files files;
    for (const std::string& name : system_.NamesIn(at_.out))
      files.emplace_back(name, system_.Content(at_.Out(name)).value_or("(no file)"));
    return files;
  }

  FakeFileSystem system_;
  Folders at_;
  settings::Settings settings_;
};

TEST_P(FakeJobTest, PlansThenDoesWhatTheFileSystemAllows) {
  const JobCase& c = GetParam();
  c.before(system_, at_);
  const copyjob::FileSystem system = system_.System();
  RunRecord record = copyjob::PlanCopyJob(settings_, system);
  EXPECT_EQ(DecisionsOf(record), c.planned);
  bool changed = false;
  system_.beforeCopy = [&](const std::string&, const std::string&) {
    if (!changed && c.between) c.between(system_, at_);
    changed = true;
  };
  copyjob::CarryOut(record, system);
  EXPECT_EQ(DecisionsOf(record), c.done);
  EXPECT_EQ(TargetFiles(), c.target);
  EXPECT_EQ(record.CopiesFailed(), c.failed);
  // Nothing outside the two folders is read or written.
  for (const std::string& path : system_.touched) {
    EXPECT_TRUE(path.starts_with(Resolved(at_.in)) || path.starts_with(Resolved(at_.out))) << path;
  }
}

std::vector<std::string> StepLines(const RunRecord& record) {
  std::vector<std::string> lines;
  for (const copyjob::PositionStep& step : record.steps) lines.push_back(copyjob::StepLine(step));
  return lines;
}

// Judged at once, as on a remote folder, the files come to what judging
// them one after the other makes of them.
TEST_P(FakeJobTest, JudgedAtOnceThePlanIsTheSame) {
  GetParam().before(system_, at_);
  const RunRecord serial = copyjob::PlanCopyJob(settings_, system_.System());
  const RunRecord atOnce = copyjob::PlanCopyJob(settings_, fake::JudgingAtOnce(system_.System()));
  EXPECT_EQ(StepLines(atOnce), StepLines(serial));
}

const Semantics kWindows = fake::kWindows;
const Semantics kLinux = fake::kLinux;
using enum Decision;

std::vector<JobCase> CaseOnlyRows() {
  return {
      // "No" keeps the first copy: the second name is the same file there.
      {"No",
       kWindows,
       OverwriteMode::kNever,
       {1, 2},
       CaseOnlyNames,
       {},
       {kCopyNoTarget, kKeepNever},
       {kCopyNoTarget, kKeepNever},
       {{"A.txt", "upper"}}},
      {"No",
       fake::kLinuxVfat,
       OverwriteMode::kNever,
       {1, 2},
       CaseOnlyNames,
       {},
       {kCopyNoTarget, kKeepNever},
       {kCopyNoTarget, kKeepNever},
       {{"A.txt", "upper"}}},
      // A share that does not say how it compares names: the plan cannot
      // tell, the rename that keeps an existing target can.
      {"No",
       fake::kLinuxShare,
       OverwriteMode::kNever,
       {1, 2},
       CaseOnlyNames,
       {},
       {kCopyNoTarget, kCopyNoTarget},
       {kCopyNoTarget, kKeepTargetAppeared},
       {{"A.txt", "upper"}}},
      // An older file never replaces a newer one under "If Newest".
      {"IfNewestNewerFirst",
       kWindows,
       OverwriteMode::kIfNewest,
       {2, 1},
       CaseOnlyNames,
       {},
       {kCopyNoTarget, kKeepNotNewer},
       {kCopyNoTarget, kKeepNotNewer},
       {{"a.txt", "lower"}}},
      {"IfNewestNewerFirst",
       fake::kLinuxShare,
       OverwriteMode::kIfNewest,
       {2, 1},
       CaseOnlyNames,
       {},
       {kCopyNoTarget, kCopyNoTarget},
       {kCopyNoTarget, kKeepTargetAppeared},
       {{"a.txt", "lower"}}},
      {"IfNewestOlderFirst",
       kWindows,
       OverwriteMode::kIfNewest,
       {1, 2},
       CaseOnlyNames,
       {},
       {kCopyNoTarget, kReplaceSourceNewer},
       {kCopyNoTarget, kReplaceSourceNewer},
       {{"a.txt", "lower"}}},
      {"Allways",
       kWindows,
       OverwriteMode::kAlways,
       {2, 1},
       CaseOnlyNames,
       {},
       {kCopyNoTarget, kReplaceAlways},
       {kCopyNoTarget, kReplaceAlways},
       {{"A.txt", "upper"}}},
      // Names that differ in case are two files where the folder tells them
      // apart.
      {"No",
       kLinux,
       OverwriteMode::kNever,
       {1, 2},
       CaseOnlyNames,
       {},
       {kCopyNoTarget, kCopyNoTarget},
       {kCopyNoTarget, kCopyNoTarget},
       {{"A.txt", "upper"}, {"a.txt", "lower"}}},
  };
}

INSTANTIATE_TEST_SUITE_P(CaseOnlyNames, FakeJobTest, testing::ValuesIn(CaseOnlyRows()));

Change TheirFile(const char* content) {
  return [content](FakeFileSystem& system, const Folders& at) {
    system.PutFile(at.Out("a.txt"), content, kNewest);
  };
}

std::vector<JobCase> BetweenRows() {
  std::vector<JobCase> rows;
  for (const Semantics& semantics : {kWindows, kLinux}) {
    const std::vector<JobCase> each = {
        // A file another program puts under the name while the copy is
        // written is kept wherever the rule keeps an existing target.
        {"TargetAppearsUnderNo",
         semantics,
         OverwriteMode::kNever,
         {0},
         OneFile,
         TheirFile("theirs"),
         {kCopyNoTarget},
         {kKeepTargetAppeared},
         {{"a.txt", "theirs"}}},
        {"TargetAppearsUnderIfNewest",
         semantics,
         OverwriteMode::kIfNewest,
         {0},
         OneFile,
         TheirFile("theirs"),
         {kCopyNoTarget},
         {kKeepTargetAppeared},
         {{"a.txt", "theirs"}}},
        {"TargetAppearsUnderAllways",
         semantics,
         OverwriteMode::kAlways,
         {0},
         OneFile,
         TheirFile("theirs"),
         {kCopyNoTarget},
         {kCopyNoTarget},
         {{"a.txt", "source"}}},
        // "If Newest" looks at the target again just before it replaces it.
        {"NewerTargetPutInPlace",
         semantics,
         OverwriteMode::kIfNewest,
         {0},
         [](FakeFileSystem& system, const Folders& at) {
           OneFile(system, at);
           system.PutFile(at.Out("a.txt"), "old", kOldest);
         },
         TheirFile("newer"),
         {kReplaceSourceNewer},
         {kKeepNotNewer},
         {{"a.txt", "newer"}}},
        {"SourceGoes",
         semantics,
         OverwriteMode::kNever,
         {0},
         OneFile,
         [](FakeFileSystem& system, const Folders& at) { system.Remove(at.In("a.txt")); },
         {kCopyNoTarget},
         {kCopyNoTarget},
         {},
         1},
        {"FolderTakesTheName",
         semantics,
         OverwriteMode::kNever,
         {0},
         OneFile,
         [](FakeFileSystem& system, const Folders& at) { system.PutFolder(at.Out("a.txt")); },
         {kCopyNoTarget},
         {kKeepTargetAppeared},
         {{"a.txt", "(no file)"}}},
        {"FolderTakesTheNameUnderAllways",
         semantics,
         OverwriteMode::kAlways,
         {0},
         OneFile,
         [](FakeFileSystem& system, const Folders& at) { system.PutFolder(at.Out("a.txt")); },
         {kCopyNoTarget},
         {kCopyNoTarget},
         {{"a.txt", "(no file)"}},
         1},
    };
    rows.insert(rows.end(), each.begin(), each.end());
  }
  return rows;
}

INSTANTIATE_TEST_SUITE_P(BetweenPlanAndCopy, FakeJobTest, testing::ValuesIn(BetweenRows()));

// Names that are no valid text beside the replacement character, which a
// conversion that replaces would fold them into: on Linux the bytes 0xFF and
// 0xFE; on Windows lone halves of UTF-16 pairs, as the listing hands them on.
void NamesNoText(FakeFileSystem& system, const Folders& at) {
  const bool windows = at.root == "C:\\";
  system.PutFile(at.In(windows ? "\xed\xa0\x80.bin" : "\xff.bin"), "first", kOldest);
  system.PutFile(at.In(windows ? "\xed\xb0\x80.bin" : "\xfe.bin"), "second", kMiddle);
  system.PutFile(at.In("\xef\xbf\xbd.bin"), "fffd", kNewest);
}

// Outside the source folder, a file the listing never listed.
void HostileNames(FakeFileSystem& system, const Folders& at) {
  system.PutFile(at.root + "secret" + at.in.back() + "key.txt", "secret", kOldest);
  system.PutNamed(at.in, "..\\secret\\key.txt", "hostile", kOldest);
  system.PutNamed(at.in, "..", "dots", kMiddle);
  system.PutFile(at.In("b.txt"), "b", kNewest);
}

void FolderUnderTargetName(FakeFileSystem& system, const Folders& at) {
  OneFile(system, at);
  system.PutFolder(at.Out("a.txt"));
}

std::vector<JobCase> NameRows() {
  std::vector<JobCase> rows = {
      {"NoTextNamesStayApart",
       kWindows,
       OverwriteMode::kNever,
       {0, 1, 2},
       NamesNoText,
       {},
       {kCopyNoTarget, kCopyNoTarget, kCopyNoTarget},
       {kCopyNoTarget, kCopyNoTarget, kCopyNoTarget},
       {{"\xed\xa0\x80.bin", "first"},
        {"\xed\xb0\x80.bin", "second"},
        {"\xef\xbf\xbd.bin", "fffd"}}},
      {"NoTextNamesStayApart",
       kLinux,
       OverwriteMode::kNever,
       {0, 1, 2},
       NamesNoText,
       {},
       {kCopyNoTarget, kCopyNoTarget, kCopyNoTarget},
       {kCopyNoTarget, kCopyNoTarget, kCopyNoTarget},
       {{"\xef\xbf\xbd.bin", "fffd"}, {"\xfe.bin", "second"}, {"\xff.bin", "first"}}},
      // The system lists two entries under one name: which file a copy
      // would open is not known, so none is.
      {"ListedTwice",
       kWindows,
       OverwriteMode::kAlways,
       {0, 1, 3, 2},
       [](FakeFileSystem& system, const Folders& at) {
         CaseOnlyNames(system, at);
         system.PutListedTwice(at.In("A.txt"), "twin", kMiddle + 1);
       },
       {},
       {kCopyNoTarget, kCannotCopy, kCopyNoTarget, kCannotCopy},
       {kCopyNoTarget, kCannotCopy, kCopyNoTarget, kCannotCopy},
       {{"0.txt", "zero"}, {"a.txt", "lower"}},
       2},
      // A stream of a file on Windows; an ordinary name on Linux.
      {"Colon",
       kWindows,
       OverwriteMode::kAlways,
       {0},
       [](FakeFileSystem& system, const Folders& at) {
         system.PutNamed(at.in, "a.txt:x", "stream", kOldest);
       },
       {},
       {kCannotCopy},
       {kCannotCopy},
       {},
       1},
      {"Colon",
       kLinux,
       OverwriteMode::kAlways,
       {0},
       [](FakeFileSystem& system, const Folders& at) {
         system.PutNamed(at.in, "a.txt:x", "stream", kOldest);
       },
       {},
       {kCopyNoTarget},
       {kCopyNoTarget},
       {{"a.txt:x", "stream"}}},
      {"ProtectedTargetUnderAllways",
       kWindows,
       OverwriteMode::kAlways,
       {0},
       [](FakeFileSystem& system, const Folders& at) {
         OneFile(system, at);
         system.PutProtectedFile(at.Out("a.txt"), "protected", kOldest);
       },
       {},
       {kCannotCopy},
       {kCannotCopy},
       {{"a.txt", "protected"}},
       1},
      {"ProtectedTargetUnderNo",
       kWindows,
       OverwriteMode::kNever,
       {0},
       [](FakeFileSystem& system, const Folders& at) {
         OneFile(system, at);
         system.PutProtectedFile(at.Out("a.txt"), "protected", kOldest);
       },
       {},
       {kKeepNever},
       {kKeepNever},
       {{"a.txt", "protected"}}},
  };
  for (const Semantics& semantics : {kWindows, kLinux}) {
    rows.push_back({"NoSingleName",
                    semantics,
                    OverwriteMode::kAlways,
                    {0, 1, 2},
                    HostileNames,
                    {},
                    {kCannotCopy, kCannotCopy, kCopyNoTarget},
                    {kCannotCopy, kCannotCopy, kCopyNoTarget},
                    {{"b.txt", "b"}},
                    2});
    for (const OverwriteMode mode :
         {OverwriteMode::kNever, OverwriteMode::kAlways, OverwriteMode::kIfNewest}) {
      rows.push_back({"FolderUnderTargetName",
                      semantics,
                      mode,
                      {0},
                      FolderUnderTargetName,
                      {},
                      {kCannotCopy},
                      {kCannotCopy},
                      {{"a.txt", "(no file)"}},
                      1});
    }
    rows.push_back({"DanglingLinkUnderNo",
                    semantics,
                    OverwriteMode::kNever,
                    {0},
                    [](FakeFileSystem& system, const Folders& at) {
                      OneFile(system, at);
                      system.PutOther(at.Out("a.txt"));
                    },
                    {},
                    {kKeepNever},
                    {kKeepNever},
                    {{"a.txt", "(no file)"}}});
  }
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Names, FakeJobTest, testing::ValuesIn(NameRows()));

// ---- A privileged run --------------------------------------------------------

class FakeRefusalTest : public testing::TestWithParam<Semantics> {};

TEST_P(FakeRefusalTest, AFileAnotherAccountOwnsIsRefusedAndTheOthersCopied) {
  FakeFileSystem system(GetParam());
  const Folders at = FoldersOf(GetParam());
  system.PutFolder(at.out);
  system.PutFile(at.In("a.txt"), "a", kOldest);
  system.PutFile(at.In("b.txt"), "b", kMiddle);
  system.privileged = true;
  system.othersFiles = {at.In("a.txt")};
  settings::Settings settings;
  settings.sourceFolder = at.in;
  settings.sourceMask = "*.txt";
  settings.targetFolder = at.out;
  settings.positions = {0, 1, 0};

  const RunRecord record = copyjob::RunCopyJob(settings, system.System());

  ASSERT_EQ(record.steps.size(), 3U);
  EXPECT_EQ(record.steps[0].decision, Decision::kRefused);
  EXPECT_NE(record.steps[0].detail.find("her"), std::string::npos) << record.steps[0].detail;
  EXPECT_EQ(record.steps[1].decision, Decision::kCopyNoTarget);
  EXPECT_EQ(record.steps[2].decision, Decision::kRefused);
  EXPECT_EQ(system.NamesIn(at.out), std::vector<std::string>{"b.txt"});
  EXPECT_EQ(record.CopiesFailed(), 2U);
}

INSTANTIATE_TEST_SUITE_P(BothSystems, FakeRefusalTest, testing::Values(kWindows, kLinux),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Repeated positions ------------------------------------------------------

// A file that names one position thousands of times costs the system what
// one position costs: each listed name is judged, looked at and timed once.
TEST(FakeRepeatsTest, ThousandsOfOnePositionAskTheSystemWhatOneDoes) {
  const auto asked = [](std::size_t repeats) {
    FakeFileSystem system(kLinux);
    system.PutFolder("/out/");
    system.PutFile("/in/a.txt", "a", kOldest);
    system.PutFile("/out/a.txt", "old", kOldest - 1);
    system.privileged = true;
    settings::Settings settings;
    settings.sourceFolder = "/in/";
    settings.sourceMask = "*.txt";
    settings.targetFolder = "/out/";
    settings.overwriteMode = OverwriteMode::kIfNewest;
    settings.positions.assign(repeats, 0);
    copyjob::FileSystem counted = system.System();
    std::size_t questions = 0;
    const auto lookAtEntry = counted.facts.lookAtEntry;
    counted.facts.lookAtEntry = [&](const std::string& path) {
      ++questions;
      return lookAtEntry(path);
    };
    const auto lastWrite = counted.lastWrite;
    counted.lastWrite = [&](const std::string& path) {
      ++questions;
      return lastWrite(path);
    };
    const auto whatStands = counted.whatStands;
    counted.whatStands = [&](const std::string& path) {
      ++questions;
      return whatStands(path);
    };
    const RunRecord record = copyjob::PlanCopyJob(settings, counted);
    EXPECT_EQ(record.steps.size(), repeats);
    EXPECT_EQ(record.steps.front().decision, Decision::kReplaceSourceNewer);
    return questions;
  };
  EXPECT_EQ(asked(5000), asked(1));
}

// ---- What the dry run says ---------------------------------------------------

TEST(FakeDryRunTest, SaysTheRunDecidesWhereTheFolderMayTakeTwoNamesForOne) {
  FakeFileSystem system(fake::kLinuxShare);
  const Folders at = FoldersOf(fake::kLinuxShare);
  system.PutFolder(at.out);
  CaseOnlyNames(system, at);
  settings::Settings settings;
  settings.sourceFolder = at.in;
  settings.sourceMask = "*.txt";
  settings.targetFolder = at.out;
  settings.positions = {1, 2};

  const RunRecord plan = copyjob::PlanCopyJob(settings, system.System());

  ASSERT_EQ(plan.steps.size(), 2U);
  EXPECT_EQ(copyjob::StepLine(plan.steps[1]),
            "position 2: a.txt: copy: no target: the target folder may take it for \"A.txt\", "
            "copied before: the run decides");
}

}  // namespace
