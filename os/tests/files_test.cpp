// Files in real temporary folders: existence, identity, times, copying over
// targets, temporary files, and the settings file's whole-file reads and atomic writes.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>

#include <cstring>
#endif

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "framework/Exceptions.h"
#include "os/backend.h"
#include "os/os.h"
#include "os/tests/Blockers.h"
#include "os/tests/TempFolder.h"

namespace {

using testing_fs::NamesIn;
using testing_fs::ReadFile;
using testing_fs::TempFolder;
using testing_fs::WriteFile;
using Names = std::vector<std::string>;

#ifdef _WIN32
// Gives the system's own wording for an error code, so the tests can compare messages without
// fixing a language. The system ends such messages with a line break, which is cut off here
// because the expected text has none. If the lookup fails, length is 0 and the result is an empty
// string.
std::string SystemText(DWORD error) {
  char text[512];
  // No argument array is passed, so inserts such as %1 must be left as they stand rather than
  // filled in.
  DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, text, sizeof text, nullptr);
  while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n')) --length;
  // The loop above shortens the count without moving the terminating zero, so the length has to be
  // passed along.
  return std::string(text, length);
}
std::string FileNotFoundText() {
  return SystemText(ERROR_FILE_NOT_FOUND);
}
std::string AccessDeniedText() {
  return SystemText(ERROR_ACCESS_DENIED);
}
// The separator in the system's own paths, used to build what FullPath should return. The paths
// the tests hand to the os functions are written with backslashes on both platforms.
constexpr char kSeparator = '\\';
#else
std::string FileNotFoundText() {
  return std::strerror(ENOENT);
}
std::string AccessDeniedText() {
  return std::strerror(EACCES);
}
constexpr char kSeparator = '/';
#endif

// The message of the fw::SystemError that call throws; fails the test if it
// throws nothing or something else.
template <typename Call>
std::string SystemErrorOf(Call call) {
  // An exception of another type is not caught here; it leaves the test body and gtest reports it.
  // If nothing is thrown, the failure recorded below is not fatal, so the caller still compares
  // the empty string it gets back.
  try {
    call();
  } catch (const fw::SystemError& error) {
    return error.Message();
  }
  ADD_FAILURE() << "no fw::SystemError thrown";
  return {};
}

// The explicit length of 21 carries the text past its zero byte; without it the string would stop
// after "zero ", at 13 characters. Having both \r\n and a lone \n makes any newline translation
// show up as a difference.
const std::string kBinary("line 1\r\nzero \0 byte\xFF\n", 21);

class FilesTest : public testing::Test {
 protected:
  // gtest builds a new fixture for each test, so the exact name lists checked with NamesIn start
  // from that test's own folder. Blockers are locals of the test body and so let go of their files
  // before this member is destroyed.
  TempFolder folder_;
};

TEST_F(FilesTest, FileExistsOnlyForFiles) {
  WriteFile(folder_ / "a.txt", "a");
  testing_fs::MakeFolder(folder_ / "sub");
  EXPECT_TRUE(os::FileExists(folder_ / "a.txt"));
  EXPECT_FALSE(os::FileExists(folder_ / "sub"));
  EXPECT_FALSE(os::FileExists(folder_ / "missing.txt"));
  // A missing folder along the way gives false as well, not an exception.
  EXPECT_FALSE(os::FileExists(folder_ / "missing\\a.txt"));
}

TEST_F(FilesTest, IsSameFileSeesThroughOtherSpellings) {
  WriteFile(folder_ / "a.txt", "same");
  // Both files hold the same text on purpose: a comparison by content would wrongly call them one
  // file.
  WriteFile(folder_ / "b.txt", "same");
  testing_fs::MakeFolder(folder_ / "sub");
  EXPECT_TRUE(os::IsSameFile(folder_ / "a.txt", folder_ / "a.txt"));
  EXPECT_TRUE(os::IsSameFile(folder_ / "a.txt", folder_ / "sub\\..\\a.txt"));
  EXPECT_FALSE(os::IsSameFile(folder_ / "a.txt", folder_ / "b.txt"));
  EXPECT_FALSE(os::IsSameFile(folder_ / "a.txt", folder_ / "missing.txt"));
  // Equal spellings are not enough; there must be a file behind them.
  EXPECT_FALSE(os::IsSameFile(folder_ / "missing.txt", folder_ / "missing.txt"));
}

// The copy's rename would replace a link at the target's name, not what it
// leads to: the link is no file of its own, on both systems.
TEST_F(FilesTest, IsSameFileTakesALinkAtTheSecondPathForNoFile) {
  WriteFile(folder_ / "a.txt", "same");
  if (!testing_fs::MakeFileLink(folder_ / "a.txt", folder_ / "link.txt")) {
    GTEST_SKIP() << "this system makes no link to a file";
  }
  EXPECT_TRUE(os::IsSameFile(folder_ / "link.txt", folder_ / "a.txt"));
  EXPECT_FALSE(os::IsSameFile(folder_ / "a.txt", folder_ / "link.txt"));
  EXPECT_FALSE(os::IsSameFile(folder_ / "link.txt", folder_ / "link.txt"));
}

TEST_F(FilesTest, OpenedFileLastWriteReadsTheTimeToTheMillisecond) {
  // The final 7 is the millisecond part, which a time cut to whole seconds would lose.
  const os::FileTime time = testing_fs::MakeFileTime(2011, 3, 9, 4, 5, 6, 7);
  WriteFile(folder_ / "a.txt", "a");
  testing_fs::SetLastWrite(folder_ / "a.txt", time);
  EXPECT_EQ(os::OpenedFileLastWrite(folder_ / "a.txt"), time);
  EXPECT_EQ(os::OpenedFileLastWrite(folder_ / "missing.txt"), std::nullopt);
  testing_fs::MakeFolder(folder_ / "sub");
  EXPECT_EQ(os::OpenedFileLastWrite(folder_ / "sub"), std::nullopt);
}

// On Windows a copy never takes the source's read-only attribute, so that
// the next run can replace it; on POSIX a new file takes the source's
// permission bits, and a replaced file keeps its own, as when cp writes over it.
#ifdef _WIN32
constexpr bool kNewCopyTakesReadOnly = false;
// Has no effect on the expected value while kNewCopyTakesReadOnly is false, since the two are
// joined with &&.
constexpr bool kReplacedTakesTheSourcesAttributes = true;
#else
constexpr bool kNewCopyTakesReadOnly = true;
constexpr bool kReplacedTakesTheSourcesAttributes = false;
#endif

// What the folder records needs no open: a file another program holds
// without sharing, or that nobody may read, still has its time.
TEST_F(FilesTest, RecordedLastWriteReadsFilesThatCannotBeOpened) {
  const os::FileTime time = testing_fs::MakeFileTime(2011, 3, 9, 4, 5, 6, 7);
  WriteFile(folder_ / "held.txt", "held");
  testing_fs::SetLastWrite(folder_ / "held.txt", time);
  // Held until the test ends, so the nullopt from the opening call and the time from the recorded
  // one are both read under the same block.
  const auto blocker = testing_fs::MakeUnopenable(folder_ / "held.txt");
  EXPECT_EQ(os::OpenedFileLastWrite(folder_ / "held.txt"), std::nullopt);
  EXPECT_EQ(os::RecordedLastWrite(folder_ / "held.txt"), time);
  EXPECT_EQ(os::RecordedLastWrite(folder_ / "missing.txt"), std::nullopt);
  testing_fs::MakeFolder(folder_ / "sub");
  EXPECT_EQ(os::RecordedLastWrite(folder_ / "sub"), std::nullopt);
}

TEST_F(FilesTest, ReplaceWithCopyCarriesContentTimeAndReadOnlyWhereItMay) {
  const os::FileTime time = testing_fs::MakeFileTime(2008, 10, 14, 0, 10, 23, 45);
  WriteFile(folder_ / "from.bin", kBinary);
  testing_fs::SetLastWrite(folder_ / "from.bin", time);
  testing_fs::SetReadOnly(folder_ / "from.bin", true);

  for (const bool targetExists : {false, true}) {
    SCOPED_TRACE(targetExists ? "over an existing target" : "into a missing target");
    if (targetExists) {
      testing_fs::SetReadOnly(folder_ / "to.bin", false);
      WriteFile(folder_ / "to.bin", "old");
    }

    os::ReplaceWithCopy(folder_ / "from.bin", folder_ / "to.bin", testing_fs::FreshBudget());

    EXPECT_EQ(ReadFile(folder_ / "to.bin"), kBinary);
    EXPECT_EQ(os::OpenedFileLastWrite(folder_ / "to.bin"), time);
    EXPECT_EQ(testing_fs::IsReadOnly(folder_ / "to.bin"),
              kNewCopyTakesReadOnly && (!targetExists || kReplacedTakesTheSourcesAttributes));
    EXPECT_EQ(NamesIn(folder_.Path()), (Names{"from.bin", "to.bin"}));
  }
}

TEST_F(FilesTest, ReplaceWithCopyFromAMissingSourceKeepsTheTarget) {
  WriteFile(folder_ / "to.txt", "old");
  EXPECT_EQ(SystemErrorOf([&] {
              os::ReplaceWithCopy(folder_ / "missing.txt", folder_ / "to.txt",
                                  testing_fs::FreshBudget());
            }),
            FileNotFoundText());
  EXPECT_EQ(ReadFile(folder_ / "to.txt"), "old");
  EXPECT_EQ(NamesIn(folder_.Path()), Names{"to.txt"});
}

TEST_F(FilesTest, ReplaceWithCopyIntoAMissingFolderFails) {
  WriteFile(folder_ / "from.txt", "new");
  EXPECT_THROW(os::ReplaceWithCopy(folder_ / "from.txt", folder_ / "missing\\to.txt",
                                   testing_fs::FreshBudget()),
               fw::SystemError);
  EXPECT_EQ(NamesIn(folder_.Path()), Names{"from.txt"});
}

TEST_F(FilesTest, ReplaceWithCopyThatFailsLeavesTheTargetAndNoTemporaryFile) {
  WriteFile(folder_ / "from.txt", std::string(4096, 'n'));
  WriteFile(folder_ / "to.txt", "old");
  {
    const auto blocker = testing_fs::MakeUnreplaceable(folder_ / "to.txt");
    EXPECT_THROW(
        os::ReplaceWithCopy(folder_ / "from.txt", folder_ / "to.txt", testing_fs::FreshBudget()),
        fw::SystemError);
  }
  EXPECT_EQ(ReadFile(folder_ / "to.txt"), "old");
  EXPECT_EQ(NamesIn(folder_.Path()), (Names{"from.txt", "to.txt"}));
}

#ifndef _WIN32
// A named pipe without a writer would block an open for reading for good,
// and one with a writer is no file: it is never opened.
TEST_F(FilesTest, NamedPipesAreNeitherStampedNorRead) {
  const std::string pipe = folder_ / "pipe.txt";
  std::string nativePipe = pipe;
  std::replace(nativePipe.begin(), nativePipe.end(), '\\', '/');
  ASSERT_EQ(::mkfifo(nativePipe.c_str(), 0600), 0) << std::strerror(errno);
  EXPECT_EQ(os::OpenedFileLastWrite(pipe), std::nullopt);
  EXPECT_EQ(SystemErrorOf([&] {
              os::ReplaceWithCopy(pipe, folder_ / "copy.txt", testing_fs::FreshBudget());
            }),
            "Not a regular file");
  EXPECT_EQ(SystemErrorOf([&] { os::ReadWholeFile(pipe); }), "Not a regular file");
  EXPECT_EQ(NamesIn(folder_.Path()), Names{"pipe.txt"});
}
#endif

TEST_F(FilesTest, FlushFolderNeedsAnExistingFolder) {
  EXPECT_NO_THROW(os::FlushFolder(folder_.Path()));
  EXPECT_EQ(SystemErrorOf([&] { os::FlushFolder(folder_ / "missing"); }), FileNotFoundText());
}

TEST(IsTemporaryName, AcceptsExactlyTheNamesTemporaryNameGives) {
  // Ties the check to the generator: if the format of TemporaryName changes, IsTemporaryName has
  // to follow.
  EXPECT_TRUE(os::IsTemporaryName(os::TemporaryName()));
  // The rejected rows include near misses of an accepted name: an empty number, capital letters,
  // and something added before or after.
  const struct {
    const char* name;
    bool isTemporary;
  } cases[] = {
      {"~mvc1234-1dc8f0a2b3c4d5e-1.tmp", true},
      {"~mvc1-0-99.tmp", true},
      {"~MVC1234-1dc8f0a2b3c4d5e-1.tmp", false},  // not as we write it
      {"~mvc1234-1DC8F0A2B3C4D5E-1.tmp", false},
      {"~mvc1234-1dc8f0a2b3c4d5e-1.TMP", false},
      {"~mvc-1dc8f0a2b3c4d5e-1.tmp", false},
      {"~mvc1234--1.tmp", false},
      {"~mvc1234-1dc8f0a2b3c4d5e-.tmp", false},
      {"~mvc1234-1dc8f0a2b3c4d5e-1.tmp.bak", false},
      {"~mvc1234-1dc8f0a2b3c4d5e-1x.tmp", false},
      {"~mvcnotes.tmp", false},
      {"~mvc1234-1dc8f0a2b3c4d5e-1", false},
      {"x~mvc1234-1dc8f0a2b3c4d5e-1.tmp", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(os::IsTemporaryName(c.name), c.isTemporary) << c.name;
}

// The cleanup finds the leftovers by the mask: every name TemporaryName
// gives matches it, on the system's own search too.
TEST_F(FilesTest, TemporaryNameMaskListsEveryTemporaryName) {
  const std::string first = os::TemporaryName();
  const std::string second = os::TemporaryName();
  WriteFile(folder_ / first, "1");
  WriteFile(folder_ / second, "2");
  WriteFile(folder_ / "mvc1-a-1.tmp", "not one");
  Names listed;
  os::ListFolder(folder_ / os::TemporaryNameMask(), [&](const os::FolderEntry& entry) {
    if (!entry.isDirectory) listed.emplace_back(entry.name);
    return true;
  });
  std::sort(listed.begin(), listed.end());
  Names expected{first, second};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(listed, expected);
}

TEST_F(FilesTest, RemoveAbandonedTemporaryLeavesHeldFilesAlone) {
  WriteFile(folder_ / "~mvc1-a-1.tmp", "left by a killed run");
  WriteFile(folder_ / "~mvc1-a-2.tmp", "left read-only");
  testing_fs::SetReadOnly(folder_ / "~mvc1-a-2.tmp", true);
  WriteFile(folder_ / "~mvc2-b-1.tmp", "a running job's");
  // Taken after the file is written, since the Windows hold opens an existing file and does not
  // share writing. It does share deleting, so its share mode alone would not refuse a plain
  // delete.
  const auto running = testing_fs::HoldLikeARunningJob(folder_ / "~mvc2-b-1.tmp");

  EXPECT_TRUE(os::RemoveAbandonedTemporary(folder_ / "~mvc1-a-1.tmp"));
  EXPECT_TRUE(os::RemoveAbandonedTemporary(folder_ / "~mvc1-a-2.tmp"));
  EXPECT_FALSE(os::RemoveAbandonedTemporary(folder_ / "~mvc2-b-1.tmp"));
  // Already removed above: a file that is gone gives false, not an error.
  EXPECT_FALSE(os::RemoveAbandonedTemporary(folder_ / "~mvc1-a-1.tmp"));
  EXPECT_EQ(NamesIn(folder_.Path()), Names{"~mvc2-b-1.tmp"});
}

TEST_F(FilesTest, RemoveFileSaysWhetherItRemovedOne) {
  WriteFile(folder_ / "a.txt", "a");
  WriteFile(folder_ / "read-only.txt", "r");
  testing_fs::SetReadOnly(folder_ / "read-only.txt", true);
  EXPECT_TRUE(os::RemoveFile(folder_ / "a.txt"));
  EXPECT_TRUE(os::RemoveFile(folder_ / "read-only.txt"));
  // The second removal finds nothing and says so without throwing.
  EXPECT_FALSE(os::RemoveFile(folder_ / "a.txt"));
  EXPECT_EQ(NamesIn(folder_.Path()), Names{});
}

TEST_F(FilesTest, ReadWholeFileReadsEveryByte) {
  WriteFile(folder_ / "a.bin", kBinary);
  EXPECT_EQ(os::ReadWholeFile(folder_ / "a.bin"), kBinary);
  // An empty file is a valid result, distinct from a failure, which throws.
  WriteFile(folder_ / "empty", "");
  EXPECT_EQ(os::ReadWholeFile(folder_ / "empty"), "");
}

TEST_F(FilesTest, ReadWholeFileOfAMissingFileGivesTheSystemsText) {
  EXPECT_EQ(SystemErrorOf([&] { os::ReadWholeFile(folder_ / "missing.txt"); }), FileNotFoundText());
}

TEST_F(FilesTest, WriteFileAtomicallyCreatesAndReplacesLeavingNothingBehind) {
  os::WriteFileAtomically(folder_ / "Kelvra.Config", kBinary);
  EXPECT_EQ(ReadFile(folder_ / "Kelvra.Config"), kBinary);
  // "second" is shorter than the 21 bytes before it, so any tail left from the old content would
  // show.
  os::WriteFileAtomically(folder_ / "Kelvra.Config", "second");
  EXPECT_EQ(ReadFile(folder_ / "Kelvra.Config"), "second");
  EXPECT_EQ(NamesIn(folder_.Path()), Names{"Kelvra.Config"});
}

TEST_F(FilesTest, WriteFileAtomicallyOverAFolderFailsAndLeavesNothingBehind) {
  testing_fs::MakeFolder(folder_ / "Kelvra.Config");
  // Shows that the folder is neither emptied nor swapped for the new file.
  WriteFile(folder_ / "Kelvra.Config\\inside.txt", "kept");
  const std::string message =
      SystemErrorOf([&] { os::WriteFileAtomically(folder_ / "Kelvra.Config", "new"); });
  // Asks just for some text, as the test does not settle which error the system reports here.
  EXPECT_FALSE(message.empty());
  EXPECT_EQ(NamesIn(folder_.Path()), Names{"Kelvra.Config"});
  EXPECT_EQ(ReadFile(folder_ / "Kelvra.Config\\inside.txt"), "kept");
}

// Writing into a read-only file is refused, to administrators and root too;
// replacing it by a rename would not be.
TEST_F(FilesTest, WriteFileAtomicallyRefusesAReadOnlyFileAndLeavesItAsItWas) {
  WriteFile(folder_ / "Kelvra.Config", "old");
  testing_fs::SetReadOnly(folder_ / "Kelvra.Config", true);
  EXPECT_EQ(SystemErrorOf([&] { os::WriteFileAtomically(folder_ / "Kelvra.Config", "new"); }),
            AccessDeniedText());
  EXPECT_EQ(ReadFile(folder_ / "Kelvra.Config"), "old");
  // The refusal must leave the read-only state in place too, not clear it on the way.
  EXPECT_TRUE(testing_fs::IsReadOnly(folder_ / "Kelvra.Config"));
  EXPECT_EQ(NamesIn(folder_.Path()), Names{"Kelvra.Config"});
}

TEST_F(FilesTest, WriteFileAtomicallyIntoAMissingFolderFails) {
  EXPECT_THROW(os::WriteFileAtomically(folder_ / "missing\\Kelvra.Config", "new"), fw::SystemError);
  EXPECT_EQ(NamesIn(folder_.Path()), Names{});
}

TEST(FullPath, ResolvesAgainstTheWorkingFolder) {
  const std::string folder = std::filesystem::current_path().string();
  // A root folder already ends in its separator: "/" gives "/Kelvra.Config", while "/tmp" needs
  // one added to give "/tmp/Kelvra.Config".
  const std::string expected =
      folder + (folder.back() == kSeparator ? "" : std::string(1, kSeparator)) + "Kelvra.Config";
  EXPECT_EQ(os::FullPath("Kelvra.Config"), expected);
}

TEST(TemporaryName, IsFreshEveryTimeAndRecognisable) {
  const std::string first = os::TemporaryName();
  const std::string second = os::TemporaryName();
  EXPECT_NE(first, second);
  for (const std::string& name : {first, second}) {
    // Searching backwards from position 0 can match at the very start alone, so this is a prefix
    // test.
    EXPECT_EQ(name.rfind("~mvc", 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".tmp") << name;
    // Without separators or a colon the name stays a single component when joined to a folder.
    EXPECT_EQ(name.find_first_of("\\/:"), std::string::npos) << name;
  }
}

}  // namespace

// ---- A copy staged, then put in place ----------------------------------------

struct KeepingCase {
  const char* name;
  const char* standing;  // what holds to.txt first: "", "file", "folder", "FILE" (To.TXT)
  bool placed;
};

std::ostream& operator<<(std::ostream& out, const KeepingCase& c) {
  return out << c.name;
}

class KeepingExistingTest : public FilesTest, public testing::WithParamInterface<KeepingCase> {};

// The name is taken as the target folder compares names, at the moment of
// the move: nothing that stands there is replaced, and the copy's temporary
// file goes.
TEST_P(KeepingExistingTest, TakesOnlyAFreeName) {
  const KeepingCase& c = GetParam();
  WriteFile(folder_ / "from.txt", "new");
  const std::string standing = c.standing;
  const std::string taken = standing == "FILE" ? "To.TXT" : "to.txt";
  if (standing == "file" || standing == "FILE") WriteFile(folder_ / taken, "theirs");
  if (standing == "folder") testing_fs::MakeFolder(folder_ / taken);
  os::ReplaceBudget budget = testing_fs::FreshBudget();

  {
    os::StagedFile staged = os::StageCopy(folder_ / "from.txt", folder_ / "to.txt");
    EXPECT_EQ(staged.PutInPlace(os::StagedFile::Placement::kKeepExisting, budget), c.placed);
  }

  Names expected{"from.txt", standing.empty() ? "to.txt" : taken};
  if (standing == "FILE" && c.placed) expected.push_back("to.txt");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(NamesIn(folder_.Path()), expected);
  if (standing != "folder") {
    EXPECT_EQ(ReadFile(folder_ / taken), c.placed && standing.empty() ? "new" : "theirs");
  }
}

// Names that differ only in case are one name where the folder ignores case.
#ifdef _WIN32
constexpr bool kFolderIgnoresCase = true;
#else
constexpr bool kFolderIgnoresCase = false;
#endif

INSTANTIATE_TEST_SUITE_P(
    Targets, KeepingExistingTest,
    testing::Values(KeepingCase{"FreeName", "", true}, KeepingCase{"FileThere", "file", false},
                    KeepingCase{"FolderThere", "folder", false},
                    KeepingCase{"OtherCaseThere", "FILE", !kFolderIgnoresCase}),
    [](const auto& info) { return std::string(info.param.name); });

// A file another program puts under the name while the copy is written is
// kept, and the copy's temporary file goes with the staged copy.
TEST_F(FilesTest, AStagedCopyKeepsATargetThatAppearedAndLeavesNothingWhenDropped) {
  WriteFile(folder_ / "from.txt", std::string(1 << 20, 'n'));
  os::ReplaceBudget budget = testing_fs::FreshBudget();
  {
    os::StagedFile staged = os::StageCopy(folder_ / "from.txt", folder_ / "to.txt");
    EXPECT_EQ(NamesIn(folder_.Path()).size(), 2U);  // the source and the temporary file
    WriteFile(folder_ / "to.txt", "theirs");
    EXPECT_FALSE(staged.PutInPlace(os::StagedFile::Placement::kKeepExisting, budget));
  }
  EXPECT_EQ(ReadFile(folder_ / "to.txt"), "theirs");
  EXPECT_EQ(NamesIn(folder_.Path()), (Names{"from.txt", "to.txt"}));
  { const os::StagedFile unplaced = os::StageCopy(folder_ / "from.txt", folder_ / "other.txt"); }
  EXPECT_EQ(NamesIn(folder_.Path()), (Names{"from.txt", "to.txt"}));
}

// The job bounds the room its staged copies take by their sizes, and
// flushes them together before it puts each in place.
TEST_F(FilesTest, AStagedCopyTellsItsSizeAndIsPlacedWholeAfterItsFlush) {
  const std::string content((1 << 20) + 3, 'c');
  WriteFile(folder_ / "from.txt", content);
  WriteFile(folder_ / "to.txt", "old");
  os::ReplaceBudget budget = testing_fs::FreshBudget();
  os::StagedFile staged = os::StageCopy(folder_ / "from.txt", folder_ / "to.txt");
  EXPECT_EQ(staged.Bytes(), content.size());
  staged.Flush();
  EXPECT_TRUE(staged.PutInPlace(os::StagedFile::Placement::kReplace, budget));
  EXPECT_EQ(ReadFile(folder_ / "to.txt"), content);
  EXPECT_EQ(NamesIn(folder_.Path()), (Names{"from.txt", "to.txt"}));
}

TEST_F(FilesTest, AStagedCopyReplacesWhereAskedTo) {
  WriteFile(folder_ / "from.txt", "new");
  WriteFile(folder_ / "to.txt", "old");
  os::ReplaceBudget budget = testing_fs::FreshBudget();
  os::StagedFile staged = os::StageCopy(folder_ / "from.txt", folder_ / "to.txt");
  WriteFile(folder_ / "to.txt", "theirs");
  EXPECT_TRUE(staged.PutInPlace(os::StagedFile::Placement::kReplace, budget));
  EXPECT_EQ(ReadFile(folder_ / "to.txt"), "new");
  EXPECT_EQ(NamesIn(folder_.Path()), (Names{"from.txt", "to.txt"}));
}

TEST_F(FilesTest, WhatHoldsNameTellsFilesFoldersAndNothing) {
  WriteFile(folder_ / "file.txt", "x");
  testing_fs::MakeFolder(folder_ / "folder");
  EXPECT_EQ(os::WhatHoldsName(folder_ / "file.txt"), os::Holding::kFile);
  EXPECT_EQ(os::WhatHoldsName(folder_ / "folder"), os::Holding::kFolder);
  EXPECT_EQ(os::WhatHoldsName(folder_ / "missing.txt"), os::Holding::kNothing);
  EXPECT_EQ(os::WhatHoldsName(folder_ / "FILE.TXT"),
            kFolderIgnoresCase ? os::Holding::kFile : os::Holding::kNothing);
#ifdef _WIN32
  testing_fs::SetReadOnly(folder_ / "file.txt", true);
  EXPECT_EQ(os::WhatHoldsName(folder_ / "file.txt"), os::Holding::kProtectedFile);
  testing_fs::SetReadOnly(folder_ / "file.txt", false);
#else
  ASSERT_TRUE(testing_fs::MakeFileLink(folder_ / "nowhere", folder_ / "dangling"));
  ASSERT_TRUE(testing_fs::MakeFileLink(folder_ / "file.txt", folder_ / "link"));
  EXPECT_EQ(os::WhatHoldsName(folder_ / "dangling"), os::Holding::kOther);
  EXPECT_EQ(os::WhatHoldsName(folder_ / "link"), os::Holding::kFile);
#endif
}

// This host's temporary folder: ext4 or tmpfs without casefold natively,
// a folder that ignores case on Windows.
TEST_F(FilesTest, HowFolderComparesNamesKnowsThisFolder) {
  EXPECT_EQ(os::HowFolderComparesNames(folder_.Path()),
            kFolderIgnoresCase ? os::NameCase::kIgnoringCase : os::NameCase::kExact);
}

#ifndef _WIN32
// ---- Without RENAME_NOREPLACE ------------------------------------------------

// From now on this process's calls of `calls` fail with EPERM, as a system
// call filter older than the call refuses it (or a file system without
// links refuses a link).
bool RefuseCalls(const std::vector<long>& calls) {
  std::vector<sock_filter> program{
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr))};
  for (const long call : calls) {
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(call), 0, 1));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM));
  }
  program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

struct RefusedCase {
  const char* name;
  std::vector<long> refused;
  bool targetThere;
  // 0 placed, 1 name taken, 2 failed with the system's text
  int outcome;
};

class RefusedRenameTest : public FilesTest, public testing::WithParamInterface<RefusedCase> {};

// The refusal holds for the rest of the process, so each case runs in a
// child of its own, which ends with what it saw: 0 as expected, otherwise
// the number of the first check that failed.
int StageAndKeepExisting(const std::string& folder, const RefusedCase& c) {
  if (!RefuseCalls(c.refused)) return 10;
  const std::string to = folder + "\\to.txt";
  os::ReplaceBudget& budget = testing_fs::FreshBudget();
  int outcome = 0;
  try {
    outcome = os::StageCopy(folder + "\\from.txt", to)
                      .PutInPlace(os::StagedFile::Placement::kKeepExisting, budget)
                  ? 0
                  : 1;
  } catch (const fw::SystemError& error) {
    if (error.Message() != std::strerror(EPERM)) return 11;
    outcome = 2;
  }
  if (outcome != c.outcome) return 12;
  const std::string expected = c.outcome == 0 ? "new" : c.targetThere ? "theirs" : "(none)";
  if (ReadFile(to).value_or("(none)") != expected) return 13;
  if (NamesIn(folder).size() != (c.outcome == 0 || c.targetThere ? 2U : 1U)) return 14;
  return 0;
}

TEST_P(RefusedRenameTest, LinksInsteadOrKeepsTheTargetAndFails) {
  WriteFile(folder_ / "from.txt", "new");
  if (GetParam().targetThere) WriteFile(folder_ / "to.txt", "theirs");
  EXPECT_EXIT(std::_Exit(StageAndKeepExisting(folder_.Path(), GetParam())),
              testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(
    Filters, RefusedRenameTest,
    testing::Values(RefusedCase{"NoReplaceRefusedNameFree", {SYS_renameat2}, false, 0},
                    RefusedCase{"NoReplaceRefusedNameTaken", {SYS_renameat2}, true, 1},
                    RefusedCase{"NoLinksEither", {SYS_renameat2, SYS_link, SYS_linkat}, false, 2},
                    RefusedCase{
                        "NoLinksEitherNameTaken", {SYS_renameat2, SYS_link, SYS_linkat}, true, 2}),
    [](const auto& info) { return std::string(info.param.name); });
#endif
