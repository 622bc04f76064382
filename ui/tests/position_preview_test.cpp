// What the tooltips of the position boxes say, from real folders listed by
// the function the job lists with.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <cstring>
#endif

#include <ostream>
#include <string>
#include <vector>

#include "copyjob/FilesInOrder.h"
#include "os/tests/TempFolder.h"
#ifdef _WIN32
#include "os/win32_error.h"
#endif
#include "ui/PositionPreview.h"

namespace {

using testing_fs::MakeFileTime;
using ui::PreviewListing;

struct File {
  std::string name;
  int minute;  // of 2024-05-01 10:00, UTC
};

// The time as a test can tell it apart: the minute of the hour.
std::string MinuteText(os::FileTime time) {
  // The difference is in milliseconds: a file written at 10:30 is 1,800,000 past the base, which
  // gives "minute 30".
  return "minute " + std::to_string((time - MakeFileTime(2024, 5, 1, 10)) / 60'000);
}

struct PreviewCase {
  const char* name;
  std::vector<File> files;
  const char* mask;
  // Positions count from 0 at the oldest file, so box 1 expects the second oldest.
  std::vector<std::pair<std::size_t, std::string>> boxes;  // position, text
  std::string summary;
};

// GoogleTest finds this by its name and the argument's type; without it a failing case would be
// printed as raw bytes.
void PrintTo(const PreviewCase& c, std::ostream* out) {
  *out << c.name;
}

// f100.txt oldest, one minute apart, written newest first.
std::vector<File> Numbered(int count) {
  std::vector<File> files;
  // Numbered(3) gives f102.txt at minute 2, then f101.txt, then f100.txt at minute 0. Files
  // created in that order come out right only if the listing sorts them.
  for (int i = count - 1; i >= 0; --i) files.push_back({"f" + std::to_string(100 + i) + ".txt", i});
  return files;
}

// Must stay above kCases, which copies it: objects in one source file are initialised in the order
// they are defined, so further down it would be copied before it was built.
const std::vector<File> kFiftyFiles = Numbered(50);

// Each case names its files out of the expected order where order matters. With equal times,
// comparing plain bytes would put "C.txt" before "a.txt"; the expected order a, b, C shows that
// case is ignored. A position equal to the number of files is already past the end: three files
// fill positions 0 to 2, so box 3 is empty.
const PreviewCase kCases[] = {
    {"BoxOneIsTheSecondOldest",
     {{"new.txt", 30}, {"old.txt", 10}, {"mid.txt", 20}},
     "*.txt",
     {{1, "mid.txt\nLast written minute 20"},
      {2, "new.txt\nLast written minute 30"},
      {3, "No file at this position now (3 files match)"},
      {45, "No file at this position now (3 files match)"}},
     "3 files match; the oldest (position 0) is old.txt"},
    {"EqualTimesGoByNameWithoutRegardToCase",
     {{"b.txt", 5}, {"C.txt", 5}, {"a.txt", 5}},
     "*.txt",
     {{1, "b.txt\nLast written minute 5"}, {2, "C.txt\nLast written minute 5"}},
     "3 files match; the oldest (position 0) is a.txt"},
    {"OnlyMatchingFilesCount",
     {{"a.txt", 1}, {"b.log", 2}, {"c.txt", 3}},
     "*.txt",
     {{1, "c.txt\nLast written minute 3"}, {2, "No file at this position now (2 files match)"}},
     "2 files match; the oldest (position 0) is a.txt"},
    {"OneFile",
     {{"only.txt", 1}},
     "*.txt",
     {{1, "No file at this position now (1 file matches)"}},
     "1 file matches; the oldest (position 0) is only.txt"},
    {"NothingMatches",
     {{"a.log", 1}},
     "*.txt",
     {{1, "No file at this position now (0 files match)"}},
     "0 files match"},
    {"TheLastBoxOfAFolderLongerThanTheBoxes",
     kFiftyFiles,
     "*.txt",
     {{45, "f145.txt\nLast written minute 45"}, {44, "f144.txt\nLast written minute 44"}},
     "50 files match; the oldest (position 0) is f100.txt"},
};

class PreviewTest : public testing::TestWithParam<PreviewCase> {};

// Goes the whole way from files on disk through the listing and its summary to the texts, so a
// change in sorting, mask matching or wording shows up here.
TEST_P(PreviewTest, SaysWhichFileStandsAtEachPosition) {
  const PreviewCase& c = GetParam();
  testing_fs::TempFolder folder;
  for (const File& file : c.files) {
    testing_fs::WriteFile(folder / file.name, file.name);
    // Set after the file is written, because writing would replace the time with the present one.
    testing_fs::SetLastWrite(folder / file.name, MakeFileTime(2024, 5, 1, 10, file.minute));
  }
  const PreviewListing listing = ui::Summarize(copyjob::FilesInOrder(
      copyjob::SystemLister(), folder.Path(), c.mask, ui::kPreviewedPositions));
  for (const auto& [position, text] : c.boxes) {
    EXPECT_EQ(ui::PositionTipText(listing, position, MinuteText), text) << "box " << position;
  }
  EXPECT_EQ(ui::SummaryText(listing), c.summary);
}

// The case's name becomes part of the test's name, so it may hold only letters, digits and
// underscores and must be unique among the cases.
INSTANTIATE_TEST_SUITE_P(Folders, PreviewTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Preview, AFolderThatCannotBeReadSaysWhy) {
  testing_fs::TempFolder folder;
  // "missing" is never created inside the fresh folder, so the listing is certain to fail.
  const PreviewListing listing = ui::Summarize(copyjob::FilesInOrder(
      copyjob::SystemLister(), folder / "missing", "*.txt", ui::kPreviewedPositions));
  // The error the listing met, in the system's words.
#ifdef _WIN32
  const std::string reason = os::Win32ErrorText(ERROR_PATH_NOT_FOUND);
#else
  const std::string reason = std::strerror(ENOENT);
#endif
  const std::string text = "The source folder cannot be read: " + reason;
  EXPECT_EQ(ui::PositionTipText(listing, 1, MinuteText), text);
  EXPECT_EQ(ui::SummaryText(listing), text);
}

struct StateCase {
  PreviewListing::State state;
  const char* text;
};

TEST(Preview, UntilAListingIsInEveryTipSaysWhy) {
  const StateCase cases[] = {
      {PreviewListing::State::kReading, "Reading the folder..."},
      {PreviewListing::State::kNoFolder, "No source folder is given: the job would not run"},
  };
  for (const StateCase& c : cases) {
    // Only the state is set, so the text has to come from it alone, with no files or reason to
    // draw on.
    PreviewListing listing;
    listing.state = c.state;
    EXPECT_EQ(ui::PositionTipText(listing, 1, MinuteText), c.text);
    EXPECT_EQ(ui::SummaryText(listing), c.text);
  }
}

}  // namespace
